/*
 * Implements what both kinds of connection share: destruction through the owner, and writing and
 * renaming the phone-book entry. Saving and renaming as a whole are left to the derived classes,
 * which build on writeRasEntry and renameRasEntry.
 */
#include "Connection.h"

#include <cstring>

#include "ConnMgrRegistry.h"
#include "ConnectionList.h"
#include "win32/errors.h"

namespace linkpanel {

Connection::Connection(ConnectionList* owner, std::u16string name, const RASENTRY& entry,
                       const ModemConfigBlock& modemConfig)
    : owner_(owner), name_(std::move(name)), entry_(entry), modemConfig_(modemConfig) {}

bool Connection::Delete() {
  ConnectionList* owner = owner_;
  bool removed = false;
  if (owner) {
    removed = owner->Remove(this);
    owner_ = nullptr;
  }
  // The object goes even when the owner answered false or there is none, so it must come from new
  // and callers must not touch it afterwards. That is why the result is held in a local.
  delete this;
  return removed;
}

bool Connection::SetName(const std::u16string& newName) {
  if (newName == name_) return true;
  return Rename(newName);
}

DWORD Connection::writeRasEntry() {
  // A view into modemConfig_, not a copy; its start and length depend on the mode.
  const auto info = modemDeviceInfo(modemConfig_, connMgrMode());
  return RasSetEntryProperties(nullptr, name_.c_str(), &entry_, sizeof entry_, info.data(),
                               static_cast<DWORD>(info.size()));
}

bool Connection::renameRasEntry(const std::u16string& newName) {
  if (RasRenameEntry(nullptr, name_.c_str(), newName.c_str()) != ERROR_SUCCESS) return false;
  // Changed only after the phone book accepted the rename, so on failure name_ still names the
  // existing entry.
  name_ = newName;
  return true;
}

RASENTRY newRasEntry() {
  RASENTRY entry;
  // The zeroing also terminates the two device strings below, because copy writes no terminator.
  std::memset(&entry, 0, sizeof entry);
  entry.dwSize = sizeof entry;
  entry.dwfOptions = RASEO_SwCompression | RASEO_IpHeaderCompression | RASEO_RemoteDefaultGateway;
  entry.dwfNetProtocols = RASNP_Ip;
  entry.dwFramingProtocol = RASFP_Ppp;
  std::u16string_view(u"modem").copy(entry.szDeviceType, RAS_MaxDeviceType);
  std::u16string_view(kJacketModemName).copy(entry.szDeviceName, RAS_MaxDeviceName);
  return entry;
}

}  // namespace linkpanel
