// A fresh handheld whose PC Card slot this test process hosts, with helpers to
// insert the jacket (or another card), mount disks and set the locale.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDevice.h"
#include "hdk/CardSlot.h"
#include "hdk/HandheldSettings.h"
#include "sim/pccard/CardImages.h"
#include "sim/pccard/PcCardSocket.h"
#include "sim/uart/Uart16550.h"
#include "win32/files.h"

class JacketFixture : public ::testing::Test {
 protected:
  JacketFixture() { hdk::hw::hostCardSlot(socket_); }
  ~JacketFixture() override { hdk::hw::hostCardSlot(nullptr); }

  void insertJacket() { socket_->insert(hdk::sim::makeJacketCard(uart_, nullptr)); }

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
  hdk::sim::Uart16550 uart_;
  std::shared_ptr<hdk::sim::PcCardSocket> socket_ = std::make_shared<hdk::sim::PcCardSocket>();
};
