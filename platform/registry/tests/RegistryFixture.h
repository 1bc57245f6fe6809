// A fresh handheld per test, with helpers for the byte forms of values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempDevice.h"
#include "win32/registry.h"

class RegistryFixture : public ::testing::Test {
 protected:
  HKEY createKey(const std::u16string& path, HKEY root = HKEY_LOCAL_MACHINE) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }

  static std::vector<uint8_t> bytesOf(const std::u16string& text) {
    std::vector<uint8_t> bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
  }

  static LONG set(HKEY key, const char16_t* name, DWORD type, const std::vector<uint8_t>& data) {
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  // The stored bytes of a value, or an empty vector with the error in rc.
  static std::vector<uint8_t> query(HKEY key, const char16_t* name, LONG& rc, DWORD* type = nullptr) {
    DWORD size = 0;
    rc = RegQueryValueExW(key, name, nullptr, type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return {};
    std::vector<uint8_t> data(size);
    rc = RegQueryValueExW(key, name, nullptr, type, data.data(), &size);
    data.resize(size);
    return data;
  }

  hdk::testing::TempDevice device_;
};
