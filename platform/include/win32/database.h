// The object store's databases: named databases of records, each record a list
// of typed properties, read in the order of one of the database's sort
// properties. They live in the handheld and are shared by its processes; a
// window named at open time hears of every change another opener makes.
#pragma once

#include "win32/kernel.h"
#include "win32/types.h"
#include "win32/user.h"

using CEOID = DWORD;
using PCEOID = CEOID*;
// High 16 bits the property, low 16 bits its value type.
using CEPROPID = DWORD;

#define CEVT_I2 2
#define CEVT_LPWSTR 31
#define CEVT_BLOB 65
#define TypeFromPropID(propid) (static_cast<WORD>((propid) & 0xFFFFu))

struct CEBLOB {
  DWORD dwCount;
  LPBYTE lpb;
};

union CEVALUNION {
  short iVal;
  USHORT uiVal;
  LONG lVal;
  ULONG ulVal;
  LPWSTR lpwstr;
  CEBLOB blob;
};

struct CEPROPVAL {
  CEPROPID propid;
  WORD wLenData;
  WORD wFlags;
  CEVALUNION val;
};

using LPWORD = WORD*;

// CeOpenDatabase flags: each read moves the seek pointer on to the next record.
#define CEDB_AUTOINCREMENT 0x00000001u

// CeSeekDatabase kinds.
#define CEDB_SEEK_CEOID 0x00000001u
#define CEDB_SEEK_BEGINNING 0x00000002u

// CeReadRecordPropsEx flags: the call allocates (or grows) the buffer with
// LocalAlloc; the caller frees it with LocalFree.
#define CEDB_ALLOWREALLOC 0x00000001u

// CeWriteRecordProps: a value with this flag removes the property.
#define CEDB_PROPDELETE 0x0200u

// Posted to the notification window of every open of the database: wParam the
// record, lParam the database's object identifier.
constexpr UINT DB_CEOID_CREATED = 0x0401;
constexpr UINT DB_CEOID_RECORD_DELETED = 0x0403;
constexpr UINT DB_CEOID_CHANGED = 0x0406;

// The handheld's own databases, present on every handheld:
//   "Contacts Database", sorted by file-as name (0x4013001F, its first order),
//     given name (0x3A06001F) and surname (0x3A11001F);
//   "\Categories Database", unsorted.
// A sort order is ascending and ignores case; records whose sort property is
// missing or empty come after all others, and equal values keep the order in
// which the records were created.

// Opens a database by name (oid in *oid 0) or by object identifier, standing
// on its first record; `propid`
// chooses the sort order (0: the first). Writes the database's object
// identifier to *oid. INVALID_HANDLE_VALUE on failure (ERROR_FILE_NOT_FOUND
// for an unknown database, ERROR_INVALID_PARAMETER for a sort property the
// database has no order for).
HANDLE CeOpenDatabase(PCEOID oid, LPWSTR name, CEPROPID propid, DWORD flags, HWND notifyWindow);

// CEDB_SEEK_BEGINNING: the record `value` places from the start of the
// handle's order; CEDB_SEEK_CEOID: the record with that object identifier.
// Gives the record and its place in *index; 0 when there is none.
CEOID CeSeekDatabase(HANDLE database, DWORD seekType, DWORD value, LPDWORD index);

// Reads the current record. With `propCount` 0 and `propIds` null every
// property, in the order they were first written; otherwise the ones named
// (a missing one comes back with CEDB_PROPNOTFOUND). The values follow the
// CEPROPVAL array inside the buffer. 0 on failure: no current record
// (ERROR_NO_MORE_ITEMS), a buffer too small without CEDB_ALLOWREALLOC
// (ERROR_INSUFFICIENT_BUFFER, *bufferSize the size needed).
#define CEDB_PROPNOTFOUND 0x0100u
CEOID CeReadRecordPropsEx(HANDLE database, DWORD flags, LPWORD propCount, CEPROPID* propIds, LPBYTE* buffer,
                          LPDWORD bufferSize, HANDLE heap);

// Writes properties into a record (`record` 0: a new one) and gives its
// object identifier; 0 on failure.
CEOID CeWriteRecordProps(HANDLE database, CEOID record, WORD propCount, CEPROPVAL* values);

BOOL CeDeleteRecord(HANDLE database, CEOID record);
