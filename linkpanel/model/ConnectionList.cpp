/*
 * Loads, creates and removes the applet's connections across the phone book, the entries' registry
 * values, the index file and, in Connection Manager mode, its registrations. Enumerate passes the
 * phone book's names to LoadEntry, which builds a GPRS or GSM object for an entry that qualifies;
 * Create writes a new entry to the stores before it builds the object. Both end in Add, after
 * which the list owns the object until Remove or the destructor. Failures come back as null or
 * false.
 */
#include "ConnectionList.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ConnMgrRegistry.h"
#include "EntryKey.h"
#include "GPRSConnection.h"
#include "GSMConnection.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/unimodem.h"

namespace linkpanel {
namespace {

// Enough for every name a phone book of this size can hold; beyond it the
// book is refusing for a reason the suffix cannot cure.
constexpr int kMaxNameSuffix = 9999;

// LoadStringW returns 0 for a missing string, which leads to the fallback, as does a null module.
// The buffer keeps at most 63 characters.
std::u16string loadText(HINSTANCE strings, UINT id, const char16_t* fallback) {
  WCHAR text[64] = {};
  if (strings && LoadStringW(strings, id, text, 64) > 0) return text;
  return fallback;
}

}  // namespace

std::u16string uniqueEntryName(const std::u16string& base) {
  const std::u16string start = base.substr(0, RAS_MaxEntryName);
  std::u16string candidate = start;
  for (int n = 1; n <= kMaxNameSuffix; ++n) {
    const DWORD verdict = RasValidateEntryName(nullptr, candidate.c_str());
    if (verdict == ERROR_SUCCESS) return candidate;
    if (verdict != ERROR_ALREADY_EXISTS) return {};
    // The number goes on `start`, not on the last candidate, so suffixes do not pile up, and the
    // text is cut to keep the whole within 20 characters. "My GPRS Connection" has 18: " 1" still
    // fits behind it, while " 10" leaves room for 17 and gives "My GPRS Connectio 10".
    const std::u16string suffix = u" " + hdk::fromUtf8(std::to_string(n));
    candidate = start.substr(0, std::min(start.size(), RAS_MaxEntryName - suffix.size())) + suffix;
  }
  return {};
}

ConnectionList::ConnectionList(HINSTANCE strings)
    : gprsName_(loadText(strings, kStringNewGprsName, u"My GPRS Connection")),
      gsmName_(loadText(strings, kStringNewGsmName, u"My GSM Connection")) {}

// Deletes what is still listed; a connection taken out by Remove is its caller's to delete.
ConnectionList::~ConnectionList() {
  for (Connection* connection : connections_) {
    connection->setOwner(nullptr);
    delete connection;
  }
}

// Asks with room for one entry first; when that is too small, RAS reports the bytes needed and the
// second call gets a buffer to match. An entry that LoadEntry turns down does not make this fail,
// and loaded ones are appended without clearing the list.
bool ConnectionList::Enumerate() {
  DWORD bytes = sizeof(RASENTRYNAME), count = 0;
  std::vector<RASENTRYNAME> names(1);
  names[0].dwSize = sizeof(RASENTRYNAME);
  DWORD rc = RasEnumEntries(nullptr, nullptr, names.data(), &bytes, &count);
  if (rc == ERROR_BUFFER_TOO_SMALL) {
    names.assign(std::max<DWORD>(bytes / sizeof(RASENTRYNAME), 1), RASENTRYNAME{});
    names[0].dwSize = sizeof(RASENTRYNAME);
    bytes = static_cast<DWORD>(names.size() * sizeof(RASENTRYNAME));
    rc = RasEnumEntries(nullptr, nullptr, names.data(), &bytes, &count);
  }
  if (rc != ERROR_SUCCESS) return false;
  for (DWORD i = 0; i < count && i < names.size(); ++i) {
    names[i].szEntryName[RAS_MaxEntryName] = 0;
    LoadEntry(names[i].szEntryName);
  }
  return true;
}

Connection* ConnectionList::LoadEntry(const std::u16string& name) {
  const bool connMgr = connMgrMode();
  DeviceConfigBlock deviceConfig = emptyDeviceConfigBlock();
  ModemConfigBlock modemConfig = emptyModemConfigBlock(connMgr);
  RASENTRY entry;
  std::memset(&entry, 0, sizeof entry);
  entry.dwSize = sizeof entry;
  DWORD entrySize = sizeof entry;
  const auto room = modemDeviceInfoReadRoom(connMgr);
  // With the Connection Manager the phone book returns the payload alone, so it is read in behind
  // the header that emptyModemConfigBlock has set.
  BYTE* info = connMgr ? modemConfig.data() + unimodem::kVarHeaderSize : modemConfig.data();
  DWORD infoSize = static_cast<DWORD>(room);
  if (RasGetEntryProperties(nullptr, name.c_str(), &entry, &entrySize, info, &infoSize) != ERROR_SUCCESS) return nullptr;
  if (std::u16string_view(entry.szDeviceName) != kJacketModemName) return nullptr;
  if (!entryKeyExists(name) || !hasEntryMarker(name)) return nullptr;
  Connection* connection = nullptr;
  // The presence of "HDDevCfg" decides the kind. At most 644 bytes come back, so the copy fits the
  // payload, and a shorter value leaves the rest zero.
  if (auto value = readEntryDeviceConfig(name)) {
    std::copy(value->begin(), value->end(), devCfgPayload(deviceConfig).begin());
    connection = new (std::nothrow) GPRSConnection(this, name, entry, deviceConfig, modemConfig);
  } else {
    connection = new (std::nothrow) GSMConnection(this, name, entry, modemConfig);
  }
  if (connection) Add(connection);
  return connection;
}

void ConnectionList::Add(Connection* connection) {
  connection->setOwner(this);
  connections_.push_back(connection);
}

Connection* ConnectionList::Create(int kind) {
  const bool connMgr = connMgrMode();
  const std::u16string name = uniqueEntryName(defaultName(kind));
  if (name.empty()) return nullptr;
  RASENTRY entry = newRasEntry();
  ModemConfigBlock modemConfig = emptyModemConfigBlock(connMgr);
  setModemConfigVersion(modemConfig, connMgr);
  const auto info = modemDeviceInfo(modemConfig, connMgr);
  bool ok = !connMgr || registerDestination();
  ok = ok && RasSetEntryProperties(nullptr, name.c_str(), &entry, sizeof entry, info.data(),
                                   static_cast<DWORD>(info.size())) == ERROR_SUCCESS;
  if (!ok) {
    RasDeleteEntry(nullptr, name.c_str());
    return nullptr;
  }
  DeviceConfigBlock deviceConfig = emptyDeviceConfigBlock();
  writeLe32(devCfgPayload(deviceConfig), kDevCfgKind, kDevCfgKindGprs);
  ok = kind != kGprsKind || writeEntryDeviceConfig(name, devCfgPayload(deviceConfig));
  // The marker is written last because LoadEntry takes a marked entry without "HDDevCfg" for a GSM
  // one. Passing `true` suits both kinds, as a missing value counts as deleted.
  if (!ok || !writeEntryMarker(name)) {
    deleteEntryValues(name, true);
    return nullptr;
  }
  if (connMgr && !registerConnection(name)) return nullptr;
  Connection* connection = nullptr;
  if (kind == kGprsKind) connection = new (std::nothrow) GPRSConnection(this, name, entry, deviceConfig, modemConfig);
  else connection = new (std::nothrow) GSMConnection(this, name, entry, modemConfig);
  if (!connection) {
    SetLastError(kErrorOutOfMemory);
    return nullptr;
  }
  Add(connection);
  return connection;
}

// A listed connection passes to the caller even when the result is false; one that is not listed
// is left alone.
bool ConnectionList::Remove(Connection* connection) {
  auto found = std::find(connections_.begin(), connections_.end(), connection);
  if (found == connections_.end()) return false;
  // A connection whose entry went away behind the applet's back (deleted in
  // another panel) still leaves the list, so nothing keeps pointing at it.
  connections_.erase(found);
  connection->setOwner(nullptr);
  const std::u16string name = connection->GetName();
  if (!entryKeyExists(name)) return false;
  bool ok = true;
  const bool gprs = connection->GetKind() == kGprsKind;
  if (gprs) {
    ok = static_cast<GPRSConnection*>(connection)->releaseIndexRecord();
  }
  // The values go while the phone-book entry still exists, since deleteEntryValues fails when it
  // cannot open the key. Each call stands left of `&& ok` so that it runs even after an earlier
  // failure.
  ok = deleteEntryValues(name, gprs) && ok;
  ok = RasDeleteEntry(nullptr, name.c_str()) == ERROR_SUCCESS && ok;
  if (connMgrMode()) ok = unregisterConnection(name) && ok;
  return ok;
}

Connection* ConnectionList::First() const { return connections_.empty() ? nullptr : connections_.front(); }

// Null after the last connection and for one not in the list, so a loop that removes must fetch
// the next one first.
Connection* ConnectionList::Next(const Connection* connection) const {
  auto found = std::find(connections_.begin(), connections_.end(), connection);
  if (found == connections_.end() || ++found == connections_.end()) return nullptr;
  return *found;
}

Connection* ConnectionList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return connections_[static_cast<size_t>(index)];
}

Connection* ConnectionList::FindByName(const std::u16string& name) const {
  for (Connection* connection : connections_) {
    if (connection->GetName() == name) return connection;
  }
  return nullptr;
}

bool ConnectionList::SetAlwaysDial(const Connection* chosen) {
  bool ok = true;
  // The others are switched off before the chosen one is switched on, so the change does not pass
  // through a state with both enabled. Null for `chosen` just switches all of them off.
  for (const Connection* connection : connections_) {
    if (connection != chosen) ok = setConnectionEnabled(connection->GetName(), false) && ok;
  }
  if (chosen) ok = setConnectionEnabled(chosen->GetName(), true) && ok;
  return ok;
}

bool ConnectionList::IsAlwaysDial(const std::u16string& name) const { return isConnectionEnabled(name); }

}  // namespace linkpanel
