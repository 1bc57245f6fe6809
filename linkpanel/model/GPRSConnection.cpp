/*
 * Holds a GPRS connection's access point name and quality of service in the "HDDevCfg" payload and
 * ties the entry to its index record. Getters and setters touch only the block in memory; Save
 * writes it out together with the phone-book entry and marker. An `index_` below 0 means that the
 * connection has no record, and ensureIndex then allocates one. Rename takes the old name out of
 * the stores before it writes the new one.
 */
#include "GPRSConnection.h"
#include "win32/errors.h"

#include <algorithm>
#include <string>

#include "ConnMgrRegistry.h"
#include "EntryKey.h"
#include "IndexFile.h"
#include "hdk/Text.h"
#include "win32/kernel.h"

namespace linkpanel {

GPRSConnection::GPRSConnection(ConnectionList* owner, std::u16string name, const RASENTRY& entry,
                               const DeviceConfigBlock& deviceConfig, const ModemConfigBlock& modemConfig)
    : Connection(owner, std::move(name), entry, modemConfig), deviceConfig_(deviceConfig) {
  // Only Missing allocates: after a failed read the name may well have a record, so `index_` stays
  // -1.
  if (lookupIndex(name_, index_) == IndexLookup::Missing) index_ = allocateIndex(name_);
}

std::u16string GPRSConnection::GetApn() const { return readDevCfgText(devCfgPayload(deviceConfig_), kDevCfgApn); }

void GPRSConnection::SetApn(const std::u16string& apn) { writeDevCfgText(devCfgPayload(deviceConfig_), kDevCfgApn, apn); }

std::u16string GPRSConnection::GetReserved1() const {
  return readDevCfgText(devCfgPayload(deviceConfig_), kDevCfgReserved1);
}

void GPRSConnection::SetReserved1(const std::u16string& text) {
  writeDevCfgText(devCfgPayload(deviceConfig_), kDevCfgReserved1, text);
}

std::u16string GPRSConnection::GetReserved2() const {
  return readDevCfgText(devCfgPayload(deviceConfig_), kDevCfgReserved2);
}

void GPRSConnection::SetReserved2(const std::u16string& text) {
  writeDevCfgText(devCfgPayload(deviceConfig_), kDevCfgReserved2, text);
}

// `field` must be 0 to 4, each four bytes wide. Peak throughput, field 3, has its minimum at 204 +
// 12 = 216 and its requested value at 224 + 12 = 236; a field 5 would run into the next group.
QosPair GPRSConnection::qos(size_t field) const {
  const auto payload = devCfgPayload(deviceConfig_);
  return {readLe32(payload, kDevCfgMinimumQos + 4 * field), readLe32(payload, kDevCfgRequestedQos + 4 * field)};
}

void GPRSConnection::setQos(size_t field, QosPair value) {
  const auto payload = devCfgPayload(deviceConfig_);
  writeLe32(payload, kDevCfgMinimumQos + 4 * field, value.first);
  writeLe32(payload, kDevCfgRequestedQos + 4 * field, value.second);
}

bool GPRSConnection::ensureIndex() {
  if (index_ < 0) index_ = allocateIndex(name_);
  return index_ >= 0;
}

// On failure `index_` is kept, so the release can be tried again.
bool GPRSConnection::releaseIndexRecord() {
  if (index_ >= 0 && !releaseIndex(index_)) return false;
  index_ = -1;
  return true;
}

bool GPRSConnection::Save() {
  // Without an index record the entry would dial "GPRS-1", which no
  // driver can find: refuse rather than store an undiallable entry.
  if (!ensureIndex()) {
    SetLastError(kErrorIndexFile);
    return false;
  }
  const std::u16string number = u"GPRS" + hdk::fromUtf8(std::to_string(index_));
  // `copy` writes no terminator, so the field is cleared first; otherwise "GPRS3" over "GPRS12"
  // would leave "GPRS32".
  std::fill(std::begin(entry_.szLocalPhoneNumber), std::end(entry_.szLocalPhoneNumber), u'\0');
  number.copy(entry_.szLocalPhoneNumber, RAS_MaxPhoneNumber);
  if (writeRasEntry() != ERROR_SUCCESS) {
    SetLastError(kErrorSaveFailed);
    if (!releaseIndexRecord()) SetLastError(kErrorIndexNotReleased);
    return false;
  }
  // The access point name and quality of service live only in HDDevCfg:
  // a save that could not write them has lost them, so it fails.
  bool ok = writeEntryDeviceConfig(name_, devCfgPayload(deviceConfig_));
  // The marker is written even when the block was not, since LoadEntry skips an entry without it.
  return writeEntryMarker(name_) && ok;
}

bool GPRSConnection::Rename(const std::u16string& newName) {
  // A name already in the phone book is refused too, the connection's present one included, before
  // anything is changed.
  if (RasValidateEntryName(nullptr, newName.c_str()) != ERROR_SUCCESS) return false;
  if (!releaseIndexRecord()) {
    SetLastError(kErrorIndexFile);
    return false;
  }
  // These calls need the old `name_`, so they come before renameRasEntry; the ones after it write
  // under the new name.
  bool ok = deleteEntryValues(name_, true);
  if (connMgrMode()) ok = unregisterConnection(name_) && ok;
  if (!ok || !renameRasEntry(newName)) return false;
  ok = writeEntryDeviceConfig(name_, devCfgPayload(deviceConfig_));
  ok = writeEntryMarker(name_) && ok;
  if (connMgrMode()) ok = registerConnection(name_) && ok;
  if (!ensureIndex()) {
    SetLastError(kErrorIndexFile);
    return false;
  }
  return ok;
}

}  // namespace linkpanel
