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
#define ERROR_PORT_NOT_AVAILABLE 633L
#define ERROR_LINE_BUSY 676L
#define ERROR_NO_ANSWER 678L
#define ERROR_NO_CARRIER 679L
#define ERROR_NO_DIALTONE 680L
#define ERROR_DEVICE_DOES_NOT_EXIST 657L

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

// An IPv4 address as the phone book keeps it: the 32-bit address number
// stored least-significant byte first, so 192.168.1.2 (0xC0A80102) is
// {2, 1, 168, 192}; the IP address control's value copies in byte by byte.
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

inline constexpr DWORD UNLEN = 256;
inline constexpr DWORD PWLEN = 256;
inline constexpr DWORD DNLEN = 15;
inline constexpr DWORD RAS_MaxCallbackNumber = 48;

struct RASDIALPARAMS {
  DWORD dwSize;  // sizeof(RASDIALPARAMS)
  WCHAR szEntryName[RAS_MaxEntryName + 1];
  // Empty: the entry's own number.
  WCHAR szPhoneNumber[RAS_MaxPhoneNumber + 1];
  WCHAR szCallbackNumber[RAS_MaxCallbackNumber + 1];
  WCHAR szUserName[UNLEN + 1];
  WCHAR szPassword[PWLEN + 1];
  WCHAR szDomain[DNLEN + 1];
};
using LPRASDIALPARAMS = RASDIALPARAMS*;

struct RasConnection;
using HRASCONN = RasConnection*;
using LPHRASCONN = HRASCONN*;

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

// Dials the entry on its device: the modem registered under the entry's
// device name (HKEY_LOCAL_MACHINE "ExtModems\<name>", value "Port") is
// opened and given "ATD" and the number; the call answers once the modem
// reports CONNECT or the dial failed (only the synchronous form, without a
// notifier, exists). *connection is set whenever the dial got as far as the
// port, and must be given to RasHangUp either way.
DWORD RasDial(LPVOID dialExtensions, LPCWSTR phoneBook, LPRASDIALPARAMS params, DWORD notifierType,
              LPVOID notifier, LPHRASCONN connection);
// Ends the call and frees the connection: the port is closed, which drops
// the line as the dial-up stack does.
DWORD RasHangUp(HRASCONN connection);
