#include "SimToolkitMenuCache.h"

#include <string>
#include <vector>

#include "win32/registry.h"

namespace SimToolkitMenuCache {
namespace {

constexpr const WCHAR* kProductKey = u"Software\\Velmor\\Halcyon Deck";
constexpr const WCHAR* kCacheKey = u"SimToolkit";

std::u16string numbered(const char16_t* name, DWORD n) {
  std::u16string text(name);
  for (char c : std::to_string(n)) text += static_cast<char16_t>(c);
  return text;
}

void setDword(HKEY key, const WCHAR* name, DWORD value) {
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void setText(HKEY key, const WCHAR* name, const WCHAR* text) {
  const std::u16string value(text == nullptr ? u"" : text);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
}

DWORD getDword(HKEY key, const WCHAR* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      size != sizeof value) {
    return 0;
  }
  return value;
}

// The bytes stored, whatever their type, as a text that ends where they end
// (an odd byte or a missing terminator is not read past).
std::u16string getText(HKEY key, const WCHAR* name) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0) return u"";
  std::vector<BYTE> bytes(size);
  if (RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS) return u"";
  std::u16string text;
  for (DWORD i = 0; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return text;
}

}  // namespace

void write(SimToolkitMenuImpl& menu) {
  HKEY product = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, 0, nullptr, &product, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegDeleteKeyW(product, kCacheKey);
  HKEY cache = nullptr;
  if (menu.getSize() > 0 &&
      RegCreateKeyExW(product, kCacheKey, 0, nullptr, 0, 0, nullptr, &cache, nullptr) == ERROR_SUCCESS) {
    setDword(cache, u"HelpInfo", menu.help ? 1 : 0);
    setText(cache, u"Caption", menu.title.getText());
    setDword(cache, u"NumItems", static_cast<DWORD>(menu.getSize()));
    for (int n = 0; n < menu.getSize(); ++n) {
      setDword(cache, numbered(u"ItemId", static_cast<DWORD>(n)).c_str(), static_cast<DWORD>(menu.getItemId(n)));
      setText(cache, numbered(u"Item", static_cast<DWORD>(n)).c_str(), menu.getItemText(n));
    }
    RegCloseKey(cache);
  }
  RegCloseKey(product);
}

void read(SimToolkitMenuImpl& menu) {
  menu.clear();
  HKEY product = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, 0, &product) != ERROR_SUCCESS) return;
  HKEY cache = nullptr;
  if (RegOpenKeyExW(product, kCacheKey, 0, 0, &cache) == ERROR_SUCCESS) {
    menu.help = getDword(cache, u"HelpInfo") != 0;
    menu.title.assign(getText(cache, u"Caption").c_str());
    const DWORD count = getDword(cache, u"NumItems");
    for (DWORD n = 0; n < count && n < kMaxItems; ++n) {
      const int id = static_cast<int>(getDword(cache, numbered(u"ItemId", n).c_str()));
      menu.addItem(id, getText(cache, numbered(u"Item", n).c_str()).c_str());
    }
    RegCloseKey(cache);
  }
  RegCloseKey(product);
}

}  // namespace SimToolkitMenuCache
