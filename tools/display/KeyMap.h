// The desktop keyboard's keys as the handheld's virtual keys.
#pragma once

#include <SDL.h>

#include <optional>

#include "win32/types.h"

namespace hdk::display {

std::optional<UINT> virtualKeyOf(SDL_Keycode key);

}  // namespace hdk::display
