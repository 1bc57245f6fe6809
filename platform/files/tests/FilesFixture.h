// A fresh handheld per test, with small helpers over the file calls.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TempDevice.h"
#include "hdk/Device.h"
#include "win32/files.h"

class FilesFixture : public ::testing::Test {
 protected:
  // Writes a whole file (created or truncated); false on any failure.
  static bool writeFile(const std::u16string& path, const std::string& content) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
              written == content.size();
    return CloseHandle(h) && ok;
  }

  // The whole content of a file, or "<error N>".
  static std::string readFile(const std::u16string& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
    std::string content(GetFileSize(h, nullptr), '\0');
    DWORD read = 0;
    ReadFile(h, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    content.resize(read);
    CloseHandle(h);
    return content;
  }

  // The result of a call that returns BOOL: 0 when it succeeded, else the last error.
  static DWORD errorOf(BOOL ok) { return ok ? 0 : GetLastError(); }

  hdk::testing::TempDevice device_;
};
