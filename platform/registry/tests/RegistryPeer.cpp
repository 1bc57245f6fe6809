// A second process of the test's handheld: performs one registry action given
// on its command line and reports through its exit code (0 = done as asked).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hdk/RegistryDatabase.h"
#include "hdk/Text.h"
#include "win32/registry.h"

namespace {

std::u16string wide(const char* text) { return hdk::fromUtf8(text); }

HKEY create(const char* path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    std::exit(10);
  }
  return key;
}

std::vector<uint8_t> multiString(char** first, char** last) {
  std::u16string all;
  for (char** s = first; s != last; ++s) {
    all += wide(*s);
    all += u'\0';
  }
  all += u'\0';
  std::vector<uint8_t> bytes(all.size() * 2);
  std::memcpy(bytes.data(), all.data(), bytes.size());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string action = argv[1];
  HKEY key = create(argv[2]);
  auto name = wide(argv[3]);
  if (action == "set-sz" && argc == 5) {
    auto text = wide(argv[4]);
    auto rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2));
    return rc == ERROR_SUCCESS ? 0 : 11;
  }
  if (action == "expect-sz" && argc == 5) {
    WCHAR buffer[256] = {};
    DWORD size = sizeof buffer, type = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS) {
      return 12;
    }
    return type == REG_SZ && std::u16string(buffer) == wide(argv[4]) ? 0 : 13;
  }
  if (action == "hammer" && argc == 5) {
    // Writes <count> distinct DWORD values "<name><i>" = i.
    int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      auto valueName = name + wide(std::to_string(i).c_str());
      DWORD value = static_cast<DWORD>(i);
      if (RegSetValueExW(key, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) !=
          ERROR_SUCCESS) {
        return 14;
      }
    }
    return 0;
  }
  if (action == "multi-sz-killed-at" && argc >= 5) {
    // Sets a REG_MULTI_SZ of the remaining arguments, the process dying at the
    // given write of that commit (0: no fault).
    auto bytes = multiString(argv + 5, argv + argc);
    int at = std::atoi(argv[4]);
    hdk::registry::armWriteFault(at, hdk::registry::WriteFault::Kill);
    auto rc = RegSetValueExW(key, name.c_str(), 0, REG_MULTI_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
    return rc == ERROR_SUCCESS ? 0 : 15;
  }
  return 3;
}
