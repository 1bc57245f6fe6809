#include "EntryStore.h"

#include <algorithm>
#include <cstring>

#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/registry.h"

namespace hdk::ras {
namespace {

constexpr const WCHAR* kBook = u"Comm\\RasBook";
constexpr const WCHAR* kMarker = u"Options";

// Closes the key on every path out.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

LONG open(const std::u16string& path, Key& key) {
  return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, key.out());
}

LONG create(const std::u16string& path, Key& key) {
  return RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
}

struct Writer {
  HKEY key;
  LONG error = ERROR_SUCCESS;
  void raw(const WCHAR* name, DWORD type, const void* data, DWORD size) {
    if (error == ERROR_SUCCESS) error = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  }
  void dword(const WCHAR* name, DWORD value) { raw(name, REG_DWORD, &value, sizeof value); }
  // At most `capacity` - 1 characters: a caller's unterminated field stops at its end.
  void text(const WCHAR* name, const WCHAR* field, size_t capacity) {
    size_t length = 0;
    while (length + 1 < capacity && field[length]) ++length;
    std::u16string value(field, length);
    raw(name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
  }
  void address(const WCHAR* name, const RASIPADDR& ip) {
    const BYTE bytes[4] = {ip.a, ip.b, ip.c, ip.d};
    raw(name, REG_BINARY, bytes, sizeof bytes);
  }
};

struct Reader {
  HKEY key;
  // Absent or mistyped values read as zero: a damaged entry still opens.
  std::vector<BYTE> raw(const WCHAR* name, DWORD wantedType) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != wantedType) return {};
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return {};
    data.resize(size);
    return data;
  }
  DWORD dword(const WCHAR* name) {
    auto data = raw(name, REG_DWORD);
    DWORD value = 0;
    if (data.size() == sizeof value) std::memcpy(&value, data.data(), sizeof value);
    return value;
  }
  void text(const WCHAR* name, WCHAR* field, size_t capacity) {
    auto data = raw(name, REG_SZ);
    size_t chars = std::min(data.size() / sizeof(WCHAR), capacity - 1);
    std::memcpy(field, data.data(), chars * sizeof(WCHAR));
    field[chars] = 0;
  }
  void address(const WCHAR* name, RASIPADDR& ip) {
    auto data = raw(name, REG_BINARY);
    if (data.size() == 4) ip = {data[0], data[1], data[2], data[3]};
  }
};

template <size_t N>
constexpr size_t capacity(const WCHAR (&)[N]) {
  return N;
}

}  // namespace

std::u16string entryKeyPath(const std::u16string& name) { return std::u16string(kBook) + u"\\" + name; }

bool entryExists(const std::u16string& name) {
  Key key;
  if (open(entryKeyPath(name), key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  return RegQueryValueExW(key.get(), kMarker, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS;
}

std::vector<std::u16string> entryNames() {
  std::vector<std::u16string> names;
  Key book;
  if (open(kBook, book) != ERROR_SUCCESS) return names;
  for (DWORD index = 0;; ++index) {
    WCHAR name[MAX_PATH] = {};
    DWORD chars = MAX_PATH;
    if (RegEnumKeyExW(book.get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (entryExists(name)) names.emplace_back(name, chars);
  }
  return names;
}

DWORD writeEntry(const std::u16string& name, const RASENTRY& entry, const BYTE* deviceInfo, DWORD deviceInfoSize) {
  Key key;
  if (LONG error = create(entryKeyPath(name), key); error != ERROR_SUCCESS) return static_cast<DWORD>(error);
  Writer w{key.get()};
  w.dword(u"CountryID", entry.dwCountryID);
  w.dword(u"CountryCode", entry.dwCountryCode);
  w.text(u"AreaCode", entry.szAreaCode, capacity(entry.szAreaCode));
  w.text(u"PhoneNumber", entry.szLocalPhoneNumber, capacity(entry.szLocalPhoneNumber));
  w.address(u"IpAddr", entry.ipaddr);
  w.address(u"DnsAddr", entry.ipaddrDns);
  w.address(u"DnsAltAddr", entry.ipaddrDnsAlt);
  w.address(u"WinsAddr", entry.ipaddrWins);
  w.address(u"WinsAltAddr", entry.ipaddrWinsAlt);
  w.dword(u"NetProtocols", entry.dwfNetProtocols);
  w.dword(u"Framing", entry.dwFramingProtocol);
  w.text(u"DeviceType", entry.szDeviceType, capacity(entry.szDeviceType));
  w.text(u"DeviceName", entry.szDeviceName, capacity(entry.szDeviceName));
  w.raw(u"DeviceInfo", REG_BINARY, deviceInfo, deviceInfo ? deviceInfoSize : 0);
  w.dword(kMarker, entry.dwfOptions);  // last: the key becomes an entry once it is complete
  return static_cast<DWORD>(w.error);
}

DWORD readEntry(const std::u16string& name, RASENTRY& entry, std::vector<BYTE>& deviceInfo) {
  if (!entryExists(name)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  Key key;
  if (LONG error = open(entryKeyPath(name), key); error != ERROR_SUCCESS) return static_cast<DWORD>(error);
  std::memset(&entry, 0, sizeof entry);
  entry.dwSize = sizeof entry;
  Reader r{key.get()};
  entry.dwfOptions = r.dword(kMarker);
  entry.dwCountryID = r.dword(u"CountryID");
  entry.dwCountryCode = r.dword(u"CountryCode");
  r.text(u"AreaCode", entry.szAreaCode, capacity(entry.szAreaCode));
  r.text(u"PhoneNumber", entry.szLocalPhoneNumber, capacity(entry.szLocalPhoneNumber));
  r.address(u"IpAddr", entry.ipaddr);
  r.address(u"DnsAddr", entry.ipaddrDns);
  r.address(u"DnsAltAddr", entry.ipaddrDnsAlt);
  r.address(u"WinsAddr", entry.ipaddrWins);
  r.address(u"WinsAltAddr", entry.ipaddrWinsAlt);
  entry.dwfNetProtocols = r.dword(u"NetProtocols");
  entry.dwFramingProtocol = r.dword(u"Framing");
  r.text(u"DeviceType", entry.szDeviceType, capacity(entry.szDeviceType));
  r.text(u"DeviceName", entry.szDeviceName, capacity(entry.szDeviceName));
  deviceInfo = r.raw(u"DeviceInfo", REG_BINARY);
  return ERROR_SUCCESS;
}

DWORD renameEntry(const std::u16string& oldName, const std::u16string& newName) {
  struct Value {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::vector<Value> values;
  {
    Key key;
    if (LONG error = open(entryKeyPath(oldName), key); error != ERROR_SUCCESS) return static_cast<DWORD>(error);
    for (DWORD index = 0;; ++index) {
      WCHAR name[MAX_PATH] = {};
      DWORD chars = MAX_PATH, type = 0, size = 0;
      if (RegEnumValueW(key.get(), index, name, &chars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
      Value value{std::u16string(name, chars), type, std::vector<BYTE>(size)};
      LONG error = RegQueryValueExW(key.get(), value.name.c_str(), nullptr, &type, value.data.data(), &size);
      if (error != ERROR_SUCCESS) return static_cast<DWORD>(error);
      values.push_back(std::move(value));
    }
  }
  // Key names compare without case: a change of case alone must drop the old
  // key before the new one can be made; otherwise the old one goes last, so a
  // failed write loses nothing.
  bool sameKey = hdk::upperCase(oldName) == hdk::upperCase(newName);
  if (sameKey) RegDeleteKeyW(HKEY_CURRENT_USER, entryKeyPath(oldName).c_str());
  Key key;
  if (LONG error = create(entryKeyPath(newName), key); error != ERROR_SUCCESS) return static_cast<DWORD>(error);
  for (const Value& value : values) {
    LONG error = RegSetValueExW(key.get(), value.name.c_str(), 0, value.type, value.data.data(),
                                static_cast<DWORD>(value.data.size()));
    if (error != ERROR_SUCCESS) return static_cast<DWORD>(error);
  }
  if (!sameKey) RegDeleteKeyW(HKEY_CURRENT_USER, entryKeyPath(oldName).c_str());
  return ERROR_SUCCESS;
}

DWORD deleteEntry(const std::u16string& name) {
  if (!entryExists(name)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  return static_cast<DWORD>(RegDeleteKeyW(HKEY_CURRENT_USER, entryKeyPath(name).c_str()));
}

}  // namespace hdk::ras
