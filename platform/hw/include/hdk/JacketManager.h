// The platform's jacket manager and the handheld's restart, as the shell,
// the maker's utility library and the handheld's supervisor share them.
//
// The record of installed jackets is HKEY_LOCAL_MACHINE
// "SYSTEM\CurrentControlSet\AdvancedCPL\DM" "IDs" (a list of the jackets'
// identities). The rule: a jacket is installed (its installer run) when it is
// inserted, or found in the slot at boot, and either its identity is not in
// "IDs" or an install of it was started and never completed (the installer
// restarted the handheld on its way). Starting the installer records the
// identity and marks the install as started ("Installing"); the completion
// code clears the mark, and a failure (anything but 0) also takes the
// identity out of "IDs", so the next insertion or boot installs again. An
// installer or uninstaller that deletes "IDs" has the jacket installed again.
#pragma once

#include <string>

#include "win32/types.h"

namespace hdk::hw {

inline constexpr char16_t kJacketRecordKey[] = u"SYSTEM\\CurrentControlSet\\AdvancedCPL\\DM";
// The auto-reset event the device manager sets when a card came or went and
// its drivers were loaded or unloaded.
inline constexpr char16_t kSlotChangedEvent[] = u"hdkJacketSlotChanged";

// The identity of the card in the slot (the texts of its attribute memory),
// empty when the slot holds no readable card.
std::u16string insertedJacketIdentity();

bool jacketNeedsInstall(const std::u16string& identity);
void jacketInstallStarted(const std::u16string& identity);
void jacketInstallCompleted(DWORD code);

// Asks the handheld's supervisor to restart the handheld; false when the
// handheld runs without one (its programs then go on).
bool requestRestart();
// Where the supervisor names itself.
std::string supervisorPidFile();

}  // namespace hdk::hw
