#include "hdk/HandheldSettings.h"

#include "win32/registry.h"

namespace hdk::settings {
namespace {

class Key {
 public:
  Key(const char16_t* path, bool create) {
    LONG rc = create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr)
                     : RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key_);
    if (rc != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool writeDword(const char16_t* path, const char16_t* name, DWORD value) {
  Key key(path, true);
  return key.get() &&
         RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
             ERROR_SUCCESS;
}

}  // namespace

bool setText(const char16_t* name, const std::u16string& text) {
  Key key(kHandheldKey, true);
  return key.get() && RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

bool setDword(const char16_t* name, DWORD value) { return writeDword(kHandheldKey, name, value); }

bool remove(const char16_t* name) {
  Key key(kHandheldKey, false);
  return key.get() && RegDeleteValueW(key.get(), name) == ERROR_SUCCESS;
}

bool setLocale(DWORD lcid) { return writeDword(kInternationalKey, kLcid, lcid); }

bool readText(const char16_t* name, std::u16string& text) {
  Key key(kHandheldKey, false);
  if (!key.get()) return false;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return false;
  }
  std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  buffer.resize(size / sizeof(char16_t));
  while (!buffer.empty() && buffer.back() == u'\0') buffer.pop_back();
  text = buffer;
  return true;
}

DWORD readDword(const char16_t* name, DWORD fallback) {
  Key key(kHandheldKey, false);
  DWORD value = 0, type = 0, size = sizeof value;
  if (!key.get() ||
      RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return fallback;
  }
  return value;
}

}  // namespace hdk::settings
