#include "DriverRegistration.h"

#include <iterator>
#include <string>

#include "DeviceModel.h"
#include "Folders.h"
#include "Jacket.h"
#include "Language.h"
#include "ProductSettings.h"
#include "SetupFiles.h"
#include "SetupRegistry.h"
#include "hdk/Text.h"
#include "win32/devices.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/strings.h"

namespace {

constexpr WCHAR kDriverLibrary[] = u"Chanmux.dll";
constexpr WCHAR kDisabledLibrary[] = u"alaki.dll";
constexpr WCHAR kUnimodem[] = u"Unimodem.dll";
// The platform's modem configuration: version 0x0010 (0x0020 on recent
// builds), no wait for bong, a 5 s call set-up fail timer, modem flags
// 0x0110, 19200 baud, 8 data bits, one stop bit, no parity, no dial modifier.
constexpr BYTE kDevConfig[25] = {0x10, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00,
                                 0x4B, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr int kModelWithOrderOne = 4;
constexpr int kPortLooks = 51;
constexpr DWORD kPortLookPauseMs = 100;
constexpr DWORD kEntryTextChars = 261;

struct VirtualPort {
  const WCHAR* key;
  DWORD at, gsm, gprs;
};
constexpr VirtualPort kVirtualPorts[] = {
    {u"Drivers\\VirtCom", 1, 1, 1},
    {u"Drivers\\VirtCom2", 9, 9, 9},
    {u"Drivers\\VirtCom3", 17, 41, 49},
};

// Walks "Drivers\Active"; `match` sees each entry's key and answers true to stop.
template <typename Match>
bool forEachActive(Match match) {
  HKEY active = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active) != ERROR_SUCCESS) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return false;
  }
  bool found = false;
  for (DWORD i = 0; !found; ++i) {
    WCHAR name[kEntryTextChars];
    DWORD chars = kEntryTextChars;
    LONG result = RegEnumKeyExW(active, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) {
      SetLastError(static_cast<DWORD>(result));
      break;
    }
    HKEY entry = nullptr;
    if (RegOpenKeyExW(active, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
    found = match(entry);
    RegCloseKey(entry);
  }
  RegCloseKey(active);
  return found;
}

bool readText(HKEY key, LPCWSTR name, LPWSTR buffer, DWORD chars) {
  DWORD type = 0, size = (chars - 1) * sizeof(WCHAR);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  buffer[size / sizeof(WCHAR)] = 0;
  return true;
}

DWORD readHandle(HKEY entry) {
  DWORD handle = 0, size = sizeof handle;
  if (RegQueryValueExW(entry, u"Hnd", nullptr, nullptr, reinterpret_cast<LPBYTE>(&handle), &size) != ERROR_SUCCESS)
    return 0;
  return handle;
}

DWORD findActiveBy(LPCWSTR valueName, LPCWSTR text) {
  DWORD handle = 0;
  DWORD kept = GetLastError();
  forEachActive([&](HKEY entry) {
    WCHAR value[kEntryTextChars] = {};
    if (!readText(entry, valueName, value, kEntryTextChars) || lstrcmpiW(value, text) != 0) return false;
    handle = readHandle(entry);
    return true;
  });
  SetLastError(kept);
  return handle;
}

bool deactivate(DWORD handle) {
  return DeactivateDevice(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle))) != FALSE;
}

std::u16string windowsPath(LPCWSTR file) { return std::u16string(GetFolderPath(FOLDER_WINDOWS)) + u"\\" + file; }

bool copyDriverLibrary() {
  std::u16string source = GetJacketFolder(kDriverLibrary);
  return CopyFileSafely(source.c_str(), windowsPath(kDriverLibrary).c_str(), false);
}

// The port named by the driver key's "Prefix" and "Index" ("COM5:").
bool registeredPort(std::u16string& port) {
  WCHAR prefix[kEntryTextChars] = {};
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD index = 0, size = sizeof index;
  bool ok = readText(key, u"Prefix", prefix, kEntryTextChars) &&
            RegQueryValueExW(key, u"Index", nullptr, nullptr, reinterpret_cast<LPBYTE>(&index), &size) ==
                ERROR_SUCCESS;
  RegCloseKey(key);
  if (!ok) return false;
  port = std::u16string(prefix) + hdk::fromUtf8(std::to_string(index)) + u":";
  return true;
}

// The driver's language file in \Windows: deleted, or set aside when it is in
// use, then copied anew from the jacket disk.
bool replaceDriverLanguageFile() {
  LPCWSTR bare = GetLanguageModulePath(LANGMOD_CHANMUX, true);
  std::u16string fileName = bare;
  std::u16string installed = windowsPath(fileName.c_str());
  if (!DeleteFileW(installed.c_str()) && GetLastError() == ERROR_ACCESS_DENIED) {
    std::u16string aside = std::u16string(GetFolderPath(FOLDER_WINDOWS)) + u"\\__" + fileName + u"Old__";
    // A copy set aside by an earlier update whose program never started
    // since would block the rename: it is only a leftover.
    DeleteFileW(aside.c_str());
    if (!MoveFileW(installed.c_str(), aside.c_str())) return false;
  }
  return CopyLanguageFile(LANGMOD_CHANMUX, FOLDER_WINDOWS);
}

}  // namespace

bool SplitPortName(LPCWSTR name, LPWSTR prefix, DWORD prefixChars, DWORD* number) {
  if (!name || !prefix || !number || prefixChars == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  DWORD letters = 0;
  while ((name[letters] >= u'A' && name[letters] <= u'Z') || (name[letters] >= u'a' && name[letters] <= u'z'))
    ++letters;
  if (letters + 1 > prefixChars) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  for (DWORD i = 0; i < letters; ++i) prefix[i] = name[i];
  prefix[letters] = 0;
  DWORD value = 0;
  for (const WCHAR* c = name + letters; *c >= u'0' && *c <= u'9'; ++c) value = value * 10 + (*c - u'0');
  *number = value;
  return true;
}

LONG RegisterMultiplexerDriver(LPCWSTR portName) {
  WCHAR prefix[260];
  DWORD number = 0;
  if (!SplitPortName(portName, prefix, 260, &number)) {
    DWORD error = GetLastError();
    return static_cast<LONG>(error ? error : kSetupUnknownError);
  }
  ResultCollector result;
  result.registry(SetRegistryStrings(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey,
                                     {{kDriverLibrary, u"Dll"}, {u"COM", u"Prefix"}, {kUnimodem, u"Tsp"},
                                      {kJacketPnpId, u"DeviceID"}}));
  result.registry(SetRegistryDwords(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey,
                                    {{1, u"DeviceArrayIndex"},
                                     {0, u"DeviceType"},
                                     {GetDeviceModel() == kModelWithOrderOne ? 1u : 0u, u"Order"}}));
  if (number != 0) {
    result.registry(SetRegistryString(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, prefix, u"Prefix"));
    result.registry(SetRegistryDword(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, number, u"Index"));
  }
  BYTE devConfig[sizeof kDevConfig];
  std::copy(std::begin(kDevConfig), std::end(kDevConfig), devConfig);
  if (IsRecentOsBuild()) devConfig[0] = 0x20;
  result.registry(SetRegistryBinary(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, devConfig, sizeof devConfig,
                                    u"DevConfig"));
  result.registry(
      SetRegistryStrings(HKEY_LOCAL_MACHINE, kModemEntryKey, {{portName, u"Port"}, {kModemName, u"FriendlyName"}}));
  result.registry(SetRegistryDword(HKEY_LOCAL_MACHINE, kModemEntryKey, 1, u"DeviceType"));
  result.registry(WriteJacketCardKey());
  return static_cast<LONG>(result.succeeded() ? 0 : result.error());
}

LONG WriteJacketCardKey() {
  ResultCollector result;
  result.registry(SetRegistryDwords(HKEY_LOCAL_MACHINE, kJacketCardKey, {{1, u"DeviceArrayIndex"}, {3, u"DeviceType"}}));
  result.registry(SetRegistryStrings(HKEY_LOCAL_MACHINE, kJacketCardKey,
                                     {{kDisabledLibrary, u"Dll"},
                                      {kModemName, u"FriendlyName"},
                                      {u"COM", u"Prefix"},
                                      {kUnimodem, u"Tsp"}}));
  return static_cast<LONG>(result.succeeded() ? 0 : result.error());
}

LONG WriteVirtualPortKeys() {
  ResultCollector result;
  result.registry(SetRegistryDword(HKEY_LOCAL_MACHINE, u"ControlPanel\\GSM_GPRS", 2, u"Group"));
  for (const auto& port : kVirtualPorts) {
    result.registry(SetRegistryDwords(HKEY_LOCAL_MACHINE, port.key,
                                      {{0, u"DeviceArrayIndex"},
                                       {port.at, u"DLCI_AT"},
                                       {port.gsm, u"DLCI_GSM"},
                                       {port.gprs, u"DLCI_GPRS"}}));
    result.registry(SetRegistryString(HKEY_LOCAL_MACHINE, port.key, port.key, u"Key"));
  }
  return static_cast<LONG>(result.succeeded() ? 0 : result.error());
}

bool RemoveOldModemEntry() {
  if (RegistryKeyExists(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey))
    DeleteRegistryValue(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, u"FriendlyName");
  if (!RegistryKeyExists(HKEY_LOCAL_MACHINE, kOldModemEntryKey)) return false;
  if (DeleteRegistryValue(HKEY_LOCAL_MACHINE, kOldModemEntryKey, u"Port") == ERROR_SUCCESS) return true;
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kOldModemEntryKey);
  return false;
}

bool CheckDriverVersion(bool* needsUpdate) {
  if (!needsUpdate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *needsUpdate = true;
  WCHAR dll[kEntryTextChars] = {}, deviceId[kEntryTextChars] = {};
  if (!RegistryKeyExists(HKEY_LOCAL_MACHINE, kJacketCardKey) ||
      !ReadRegistryString(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, u"Dll", dll, kEntryTextChars) ||
      lstrcmpiW(dll, kDriverLibrary) != 0 ||
      !ReadRegistryString(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, u"DeviceID", deviceId, kEntryTextChars) ||
      lstrcmpW(deviceId, kJacketPnpId) != 0)
    return true;
  std::u16string onJacket = GetJacketFolder(kDriverLibrary);
  int order = 0;
  if (!CompareFileTimes(onJacket.c_str(), windowsPath(kDriverLibrary).c_str(), &order)) return false;
  *needsUpdate = order != 0;
  return true;
}

bool UpdateDriver() {
  WCHAR port[kEntryTextChars] = {};
  bool found = false;
  for (int look = 0; look < kPortLooks && !found; ++look) {
    if (look > 0) Sleep(kPortLookPauseMs);
    found = FindCardPortName(kJacketPnpId, port, kEntryTextChars);
  }
  if (found) {
    if (!deactivate(FindActiveByPnpId(kJacketPnpId))) return false;
    if (LONG result = RegisterMultiplexerDriver(port); result != ERROR_SUCCESS) {
      SetLastError(static_cast<DWORD>(result));
      return false;
    }
    if (!copyDriverLibrary()) return false;
    return replaceDriverLanguageFile();
  }
  if (GetLastError() != ERROR_NO_MORE_ITEMS) return false;
  if (DWORD active = FindActiveByKey(kMultiplexerDriverKey)) {
    if (!deactivate(active)) return false;
    std::u16string registered;
    if (registeredPort(registered)) {
      if (LONG result = RegisterMultiplexerDriver(registered.c_str()); result != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(result));
        return false;
      }
    }
    return copyDriverLibrary();
  }
  // Deleting the card's key makes the handheld take the card anew at its
  // next insertion; a card that is not in the slot must keep it, or the
  // platform no longer drives the jacket when it comes back, and no install
  // can find its port again.
  if (!IsJacketPresent()) {
    SetLastError(ERROR_DEV_NOT_EXIST);
    return false;
  }
  WCHAR dll[kEntryTextChars] = {};
  if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, u"Dll", dll, kEntryTextChars) ||
      lstrcmpiW(dll, kDisabledLibrary) == 0) {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kJacketCardKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey);
    return true;
  }
  std::u16string registered;
  if (registeredPort(registered)) RegisterMultiplexerDriver(registered.c_str());
  // A driver registered but not running may lack its library: a jacket
  // pulled during an earlier update cut its copy short. Without the library
  // no restart brings the driver up, so the update brings it too.
  return copyDriverLibrary();
}

DWORD FindActiveByKey(LPCWSTR key) { return key ? findActiveBy(u"Key", key) : 0; }
DWORD FindActiveByPnpId(LPCWSTR pnpId) { return pnpId ? findActiveBy(u"PnpId", pnpId) : 0; }

bool FindCardPortName(LPCWSTR cardId, LPWSTR name, DWORD chars) {
  if (!cardId || !name || chars == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return forEachActive([&](HKEY entry) {
    WCHAR pnpId[kEntryTextChars] = {};
    if (!readText(entry, u"PnpId", pnpId, kEntryTextChars) || lstrcmpiW(pnpId, cardId) != 0) return false;
    return readText(entry, u"Name", name, chars);
  });
}

bool IsUpgradingFirmware() { return GetProductDword(u"Upgrading Firmware") == 1; }

void DeleteDiskFormatFlag() { DeleteRegistryValue(HKEY_LOCAL_MACHINE, kDiskDriverKey, u"format"); }

void DeleteInstalledJacketsRecord() {
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kInstalledJacketsKey, kInstalledJacketsValue);
}
