// A fresh handheld whose jacket is hosted by a device-manager process of its
// own, as on the device: this test process reaches it only through the device
// manager. Helpers insert the jacket (or another card), mount disks and set
// the locale.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JacketHostProcess.h"
#include "TempDevice.h"
#include "hdk/HandheldSettings.h"
#include "win32/files.h"

class JacketFixture : public ::testing::Test {
 protected:
  JacketFixture() { EXPECT_TRUE(slot_.ready()); }

  // "jacket", "foreign", "flat", "unreadable", "remove", "suspend", "resume", "unhost".
  void slot(const std::string& command) { ASSERT_TRUE(slot_.command(command)) << command; }
  void insertJacket() { slot("jacket"); }

  // A folder at the root, shown as a mounted storage card.
  static void mountCard(const std::u16string& name) {
    std::u16string path = u"\\" + name;
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_TEMPORARY));
  }

  static bool writeFile(const std::u16string& path, const std::string& content) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    return CloseHandle(h) && ok;
  }

  hdk::testing::TempDevice device_;
  hdk::testing::JacketHostProcess slot_{JACKET_HOST, HOSTUTIL_PATH};
};
