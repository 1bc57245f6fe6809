// A fresh handheld with its "\Windows" folder, and the stored forms the
// tests read back: the index file's bytes and an entry's registry values.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ConnMgrRegistry.h"
#include "TempDevice.h"
#include "hdk/Device.h"
#include "hdk/FileFaults.h"
#include "win32/files.h"
#include "win32/registry.h"

namespace linkpanel::testing {

using Bytes = std::vector<uint8_t>;

class ModelFixture : public ::testing::Test {
 protected:
  ModelFixture() {
    CreateDirectoryW(u"\\Windows", nullptr);
    setConnMgrMode(false);
  }
  ~ModelFixture() override {
    hdk::files::clearFaults();
    setConnMgrMode(false);
  }

  static Bytes indexFile() {
    std::ifstream in(hdk::objectStoreRoot() / "Windows" / "prv.dat", std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), {}};
  }
  static void writeIndexFile(const Bytes& bytes) {
    std::ofstream out(hdk::objectStoreRoot() / "Windows" / "prv.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // A value under a root key; nothing when the key or value is missing.
  static std::optional<Bytes> value(HKEY root, const std::u16string& path, const WCHAR* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD size = 0;
    std::optional<Bytes> result;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      Bytes data(size);
      if (RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size) == ERROR_SUCCESS) result = data;
    }
    RegCloseKey(key);
    return result;
  }
  static std::optional<DWORD> dword(HKEY root, const std::u16string& path, const WCHAR* name) {
    auto data = value(root, path, name);
    if (!data || data->size() != 4) return std::nullopt;
    return static_cast<DWORD>((*data)[0] | (*data)[1] << 8 | (*data)[2] << 16 | static_cast<DWORD>((*data)[3]) << 24);
  }
  static std::optional<Bytes> entryValue(const std::u16string& entry, const WCHAR* name) {
    return value(HKEY_CURRENT_USER, u"Comm\\RasBook\\" + entry, name);
  }

  hdk::testing::TempDevice device_;
};

}  // namespace linkpanel::testing
