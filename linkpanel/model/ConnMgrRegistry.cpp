/*
 * Writes, switches and removes the Connection Manager's registry keys for the applet, reporting
 * each outcome as a plain bool. The registry functions that take a name keep nothing between
 * calls: each finds its key anew through connMgrEntryKeyPath, so they all agree on the place. The
 * mode flag is only stored here; no registry function consults it, so callers decide whether
 * registering applies.
 */
#include "ConnMgrRegistry.h"

#include <atomic>

#include "RegistryKey.h"
#include "win32/errors.h"

namespace linkpanel {
namespace {

std::atomic<bool> g_connMgrMode{false};

RegistryKey createMachineKey(const std::u16string& path) {
  return RegistryKey(HKEY_LOCAL_MACHINE, path.c_str(), nullptr, 0, KEY_ALL_ACCESS, nullptr);
}

bool setDword(RegistryKey& key, LPCWSTR name, DWORD value) { return key.setValue(name, &value, sizeof value, REG_DWORD); }

}  // namespace

bool connMgrMode() { return g_connMgrMode; }
void setConnMgrMode(bool on) { g_connMgrMode = on; }
bool connMgrPresent() { return RegistryKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\ConnMgr").isOpen(); }

std::u16string connMgrEntryKeyPath(std::u16string_view name) {
  return std::u16string(kProviderConnectionsKey) + u"\\" + std::u16string(name);
}

bool registerDestination() {
  RegistryKey key = createMachineKey(kDestinationKey);
  return key.setText(nullptr, kDestinationId);
}

bool registerConnection(std::u16string_view name) {
  RegistryKey connections = createMachineKey(kProviderConnectionsKey);
  if (!connections.isOpen()) return false;
  // The count is taken before the entry's key is created below, so the first connection sees 0 and
  // gets "Enabled" 1. Counted afterwards, it would see itself and start disabled. With two entries
  // present, a third gets 0.
  DWORD subkeys = 0;
  if (RegQueryInfoKeyW(connections.handle(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  RegistryKey entry = createMachineKey(connMgrEntryKeyPath(name));
  bool ok = entry.isOpen();
  // The call stands before "&& ok" so that one failed write does not skip the later ones. False
  // can therefore leave a partly filled entry, as nothing is rolled back.
  ok = setDword(entry, u"RequirePw", 1) && ok;
  ok = setDword(entry, u"Enabled", subkeys == 0 ? 1 : 0) && ok;
  ok = setDword(entry, u"EntryType", 0) && ok;
  return entry.setText(u"DestId", kDestinationId) && ok;
}

bool unregisterConnection(std::u16string_view name) {
  // A key that does not exist also answers false.
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, connMgrEntryKeyPath(name).c_str()) == ERROR_SUCCESS;
}

bool setConnectionEnabled(std::u16string_view name, bool enabled) {
  RegistryKey entry(HKEY_LOCAL_MACHINE, connMgrEntryKeyPath(name).c_str());
  return setDword(entry, u"Enabled", enabled ? 1 : 0);
}

bool isConnectionEnabled(std::u16string_view name) {
  RegistryKey entry(HKEY_LOCAL_MACHINE, connMgrEntryKeyPath(name).c_str());
  return entry.getDword(u"Enabled") != 0;
}

}  // namespace linkpanel
