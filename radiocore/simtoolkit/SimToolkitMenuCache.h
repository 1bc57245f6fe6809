// The SIM's main menu kept in the registry, so that it is there at start-up
// before the SIM sends it again: "Software\Velmor\Halcyon Deck\SimToolkit"
// under the handheld user's key, present only while the menu has items.
#pragma once

#include "SimToolkitMenuImpl.h"

namespace SimToolkitMenuCache {

// The most items a cache is read with; a larger count is a damaged cache.
constexpr DWORD kMaxItems = 256;

void write(SimToolkitMenuImpl& menu);
// Empties the menu, then loads the cache when there is one.
void read(SimToolkitMenuImpl& menu);

}  // namespace SimToolkitMenuCache
