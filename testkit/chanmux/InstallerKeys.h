// The registry keys the installer writes for the multiplexer driver: the
// three port keys with their DLCIs, the driver's built-in key and the modem
// entry, written by the setup library. Tests seed them into their temporary
// handheld.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chanmux::testing {

inline constexpr char16_t kJacketDeviceId[] = u"Velmor-eDRO_Halcyon_Deck_for_GSM/GPRS-7C70";

// Drivers\VirtCom (HDX1:, DLCIs 1), Drivers\VirtCom2 (HDX2:, DLCIs 9),
// Drivers\VirtCom3 (the dial-up port, DLCIs 17, 41, 49), Drivers\BuiltIn\RQM
// for Chanmux.dll on COM5: and the modem entry "ExtModems\Velmor Halcyon
// Deck" there.
void seedInstallerKeys();

// One DWORD value under HKEY_LOCAL_MACHINE.
void setMachineDword(const std::u16string& key, const std::u16string& name, uint32_t value);

// An entry's "HDDevCfg" under HKEY_CURRENT_USER "Comm\RasBook\<name>", as the applet writes it.
void setDeviceConfig(const std::u16string& entryName, const std::vector<uint8_t>& value);

}  // namespace chanmux::testing
