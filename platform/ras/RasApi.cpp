// The phone-book calls: argument checks and buffer sizes here, the entries
// themselves in EntryStore.
#include <cstring>
#include <string>

#include "EntryName.h"
#include "EntryStore.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/ras.h"

using namespace hdk::ras;

DWORD RasEnumEntries(LPCWSTR, LPCWSTR, LPRASENTRYNAME entries, LPDWORD bytes, LPDWORD count) {
  if (!bytes || !count) return ERROR_INVALID_PARAMETER;
  if (entries && entries->dwSize != sizeof(RASENTRYNAME)) return ERROR_INVALID_SIZE;
  auto names = entryNames();
  *count = static_cast<DWORD>(names.size());
  DWORD needed = static_cast<DWORD>(names.size() * sizeof(RASENTRYNAME));
  if (!entries || *bytes < needed) {
    *bytes = needed;
    return ERROR_BUFFER_TOO_SMALL;
  }
  *bytes = needed;
  for (size_t i = 0; i < names.size(); ++i) {
    RASENTRYNAME record{};
    record.dwSize = sizeof record;
    names[i].copy(record.szEntryName, RAS_MaxEntryName);
    std::memcpy(&entries[i], &record, sizeof record);
  }
  return ERROR_SUCCESS;
}

DWORD RasGetEntryProperties(LPCWSTR, LPCWSTR entry, LPRASENTRY rasEntry, LPDWORD entrySize, LPBYTE deviceInfo,
                            LPDWORD deviceInfoSize) {
  if (!entry || !entrySize) return ERROR_INVALID_PARAMETER;
  RASENTRY properties;
  std::vector<BYTE> info;
  if (DWORD error = readEntry(entry, properties, info); error != ERROR_SUCCESS) return error;
  bool entryFits = rasEntry && *entrySize >= sizeof(RASENTRY);
  bool infoFits = !deviceInfoSize || (deviceInfo && *deviceInfoSize >= info.size());
  if (rasEntry && rasEntry->dwSize != sizeof(RASENTRY)) return ERROR_INVALID_SIZE;
  *entrySize = sizeof(RASENTRY);
  if (deviceInfoSize) *deviceInfoSize = static_cast<DWORD>(info.size());
  if (!entryFits || !infoFits) return ERROR_BUFFER_TOO_SMALL;
  std::memcpy(rasEntry, &properties, sizeof properties);
  if (deviceInfoSize && !info.empty()) std::memcpy(deviceInfo, info.data(), info.size());
  return ERROR_SUCCESS;
}

DWORD RasSetEntryProperties(LPCWSTR, LPCWSTR entry, LPRASENTRY rasEntry, DWORD entrySize, LPBYTE deviceInfo,
                            DWORD deviceInfoSize) {
  if (!entry || !rasEntry) return ERROR_INVALID_PARAMETER;
  if (!validEntryName(entry)) return ERROR_INVALID_NAME;
  if (rasEntry->dwSize != sizeof(RASENTRY) || entrySize < sizeof(RASENTRY)) return ERROR_INVALID_SIZE;
  if (deviceInfoSize > RAS_MaxDeviceInfo || (deviceInfoSize && !deviceInfo)) return ERROR_INVALID_PARAMETER;
  return writeEntry(entry, *rasEntry, deviceInfo, deviceInfoSize);
}

DWORD RasValidateEntryName(LPCWSTR, LPCWSTR entry) {
  if (!entry || !validEntryName(entry)) return ERROR_INVALID_NAME;
  return entryExists(entry) ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
}

DWORD RasRenameEntry(LPCWSTR, LPCWSTR oldName, LPCWSTR newName) {
  if (!oldName || !newName) return ERROR_INVALID_PARAMETER;
  if (!validEntryName(oldName) || !entryExists(oldName)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  if (!validEntryName(newName)) return ERROR_INVALID_NAME;
  std::u16string from = oldName, to = newName;
  if (from == to) return ERROR_SUCCESS;
  // A change of case alone renames the entry itself; any other taken name is refused.
  bool caseOnly = hdk::upperCase(from) == hdk::upperCase(to);
  if (!caseOnly && entryExists(to)) return ERROR_ALREADY_EXISTS;
  return renameEntry(from, to);
}

DWORD RasDeleteEntry(LPCWSTR, LPCWSTR entry) {
  if (!entry) return ERROR_INVALID_PARAMETER;
  if (!validEntryName(entry)) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  return deleteEntry(entry);
}
