// The Connection Manager's registrations of the applet's connections, all
// under HKEY_LOCAL_MACHINE: the destination network of the jacket and, under
// the RAS provider's connections key, one key per connection. Only handhelds
// with the Connection Manager have them ("Connection Manager mode").
#pragma once

#include <string>

#include "win32/types.h"

namespace linkpanel {

// The process-wide mode flag, set once when the applet starts.
bool connMgrMode();
void setConnMgrMode(bool on);
// Whether HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\ConnMgr" exists.
bool connMgrPresent();

inline constexpr const WCHAR* kDestinationKey = u"SOFTWARE\\Microsoft\\ConnMgr\\Destinations\\Velmor Halcyon Deck";
inline constexpr const WCHAR* kDestinationId = u"{145F74E0-2D8A-4f92-BFEF-1A61EFF6B16C}";
inline constexpr const WCHAR* kProviderConnectionsKey =
    u"SOFTWARE\\Microsoft\\ConnMgr\\Providers\\{7C4B7A38-5FF7-4bc1-80F6-5DA7870BB1AA}\\Connections";

std::u16string connMgrEntryKeyPath(std::u16string_view name);

// The destination key with its identifier as default value.
bool registerDestination();
// The entry's key with "RequirePw" 1, "Enabled" (1 when it is the first
// connection registered), "EntryType" 0 and "DestId".
bool registerConnection(std::u16string_view name);
bool unregisterConnection(std::u16string_view name);
bool setConnectionEnabled(std::u16string_view name, bool enabled);
bool isConnectionEnabled(std::u16string_view name);

}  // namespace linkpanel
