// The dial-up phone book: named entries of dial-up connections, each with its
// RAS entry and its device information. The handheld has one phone book, so
// the phone-book argument of every call is ignored. Entries live under
// HKEY_CURRENT_USER "Comm\RasBook\<entry>", where programs keep values of
// their own beside the book's.
#pragma once

#include "win32/types.h"

inline constexpr DWORD RAS_MaxEntryName = 20;
inline constexpr DWORD RAS_MaxAreaCode = 10;
inline constexpr DWORD RAS_MaxPhoneNumber = 128;
inline constexpr DWORD RAS_MaxDeviceType = 16;
inline constexpr DWORD RAS_MaxDeviceName = 128;
// Largest device information an entry keeps.
inline constexpr DWORD RAS_MaxDeviceInfo = 4096;

// Results beside the common error codes.
#define ERROR_BUFFER_TOO_SMALL 603L
#define ERROR_CANNOT_FIND_PHONEBOOK_ENTRY 623L
#define ERROR_INVALID_SIZE 632L

// dwfOptions bits.
#define RASEO_SpecificIpAddr 0x00000002u
#define RASEO_SpecificNameServers 0x00000004u
#define RASEO_IpHeaderCompression 0x00000008u
#define RASEO_RemoteDefaultGateway 0x00000010u
#define RASEO_SwCompression 0x00000200u

// dwfNetProtocols and dwFramingProtocol values.
#define RASNP_Ip 0x00000004u
#define RASFP_Ppp 0x00000001u
#define RASFP_Slip 0x00000002u

struct RASIPADDR {
  BYTE a, b, c, d;
};

struct RASENTRYNAME {
  DWORD dwSize;  // sizeof(RASENTRYNAME), 48
  WCHAR szEntryName[RAS_MaxEntryName + 1];
};
static_assert(sizeof(RASENTRYNAME) == 48);

// The fields the system reads and writes; the rest of the structure's 3276
// bytes are reserved and read back as zero.
struct RASENTRY {
  DWORD dwSize;  // sizeof(RASENTRY), 3276
  DWORD dwfOptions;
  DWORD dwCountryID;
  DWORD dwCountryCode;
  WCHAR szAreaCode[RAS_MaxAreaCode + 1];
  WCHAR szLocalPhoneNumber[RAS_MaxPhoneNumber + 1];
  RASIPADDR ipaddr;
  RASIPADDR ipaddrDns;
  RASIPADDR ipaddrDnsAlt;
  RASIPADDR ipaddrWins;
  RASIPADDR ipaddrWinsAlt;
  DWORD dwfNetProtocols;
  DWORD dwFramingProtocol;
  WCHAR szDeviceType[RAS_MaxDeviceType + 1];
  WCHAR szDeviceName[RAS_MaxDeviceName + 1];
  BYTE reserved[2660];
};
static_assert(sizeof(RASENTRY) == 3276);

using LPRASENTRY = RASENTRY*;
using LPRASENTRYNAME = RASENTRYNAME*;

// The entries' names into `entries` (its first record's dwSize must be 48).
// ERROR_BUFFER_TOO_SMALL with *bytes set to the size needed when they do not
// fit; *count is the number of entries either way.
DWORD RasEnumEntries(LPCWSTR reserved, LPCWSTR phoneBook, LPRASENTRYNAME entries, LPDWORD bytes, LPDWORD count);
// ERROR_BUFFER_TOO_SMALL with the sizes needed when either buffer is short;
// `deviceInfo` and `deviceInfoSize` may be null when the caller wants none.
DWORD RasGetEntryProperties(LPCWSTR phoneBook, LPCWSTR entry, LPRASENTRY rasEntry, LPDWORD entrySize,
                            LPBYTE deviceInfo, LPDWORD deviceInfoSize);
// Creates the entry or replaces its properties (other values of its key stay).
DWORD RasSetEntryProperties(LPCWSTR phoneBook, LPCWSTR entry, LPRASENTRY rasEntry, DWORD entrySize,
                            LPBYTE deviceInfo, DWORD deviceInfoSize);
// 0 for a valid name no entry has; ERROR_ALREADY_EXISTS or ERROR_INVALID_NAME.
// Valid: 1 to 20 characters, not starting with '.', none of \ / : * ? " < > |
// and no control characters.
DWORD RasValidateEntryName(LPCWSTR phoneBook, LPCWSTR entry);
// Moves the entry's key with all its values to the new name.
DWORD RasRenameEntry(LPCWSTR phoneBook, LPCWSTR oldName, LPCWSTR newName);
DWORD RasDeleteEntry(LPCWSTR phoneBook, LPCWSTR entry);
