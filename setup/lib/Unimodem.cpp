/*
 * Moves the Unimodem key between the platform's own settings and the installer's, by way of a copy
 * under the product key. The completion mark, written as the last step of a backup, decides the
 * path: with it, SetupUnimodem starts from the backup and RestoreUnimodem may run; without it, the
 * backup is taken afresh and a restore is refused.
 */
#include "Unimodem.h"

#include "ProductSettings.h"
#include "SetupRegistry.h"
#include "win32/errors.h"

namespace {

constexpr WCHAR kInitKey[] = u"Drivers\\Unimodem\\Init";
constexpr WCHAR kSettingsKey[] = u"Drivers\\Unimodem\\Settings";
// Set once a backup holds every value and subkey; a backup without it was
// cut short and is taken again.
constexpr WCHAR kBackupComplete[] = u"UnimodemBackupComplete";

bool hasCompleteBackup() {
  return RegistryKeyExists(HKEY_LOCAL_MACHINE, kUnimodemBackupKey) && GetProductDword(kBackupComplete) == 1;
}

bool takeBackup() {
  // Clears what an earlier attempt left, which would otherwise mix with the new copy.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUnimodemBackupKey);
  if (!CopyRegistryKey(HKEY_LOCAL_MACHINE, kUnimodemKey, HKEY_LOCAL_MACHINE, kUnimodemBackupKey)) {
    DWORD error = GetLastError();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUnimodemBackupKey);
    SetLastError(error);
    return false;
  }
  return SetProductDword(kBackupComplete, 1);
}

bool emptyInitKey() {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInitKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(result));
    return false;
  }
  // Deleting a value moves the later ones down, so index 0 is read each time; counting up would
  // skip values. Only ERROR_NO_MORE_ITEMS means the key is empty.
  for (;;) {
    WCHAR name[256];
    DWORD chars = 256;
    result = RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) break;
    result = RegDeleteValueW(key, name);
    if (result != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  if (result != ERROR_NO_MORE_ITEMS) {
    SetLastError(static_cast<DWORD>(result));
    return false;
  }
  return true;
}

}  // namespace

bool SetupUnimodem() {
  ResultCollector result;
  if (hasCompleteBackup()) {
    if (!CopyRegistryKey(HKEY_LOCAL_MACHINE, kUnimodemBackupKey, HKEY_LOCAL_MACHINE, kUnimodemKey)) result.fail();
  } else if (!takeBackup()) {
    result.fail();
  }
  if (!emptyInitKey()) result.fail();
  result.registry(SetRegistryString(HKEY_LOCAL_MACHINE, kSettingsKey, u"AT\r", u"Reset"));
  LONG deleted = DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSettingsKey, u"CallSetupFailTimeout");
  // A value that is already absent is the wanted state, not a failure.
  if (deleted != ERROR_FILE_NOT_FOUND) result.registry(deleted);
  // Later steps may have changed the last error, so the first failure's code is set again.
  if (!result.succeeded()) SetLastError(result.error());
  return result.succeeded();
}

bool RestoreUnimodem(bool deleteBackup) {
  if (!hasCompleteBackup()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!CopyRegistryKey(HKEY_LOCAL_MACHINE, kUnimodemBackupKey, HKEY_LOCAL_MACHINE, kUnimodemKey)) return false;
  if (deleteBackup) {
    DeleteProductValue(kBackupComplete);
    DeleteProductValue(u"UnimodemBackup");
  }
  return true;
}
