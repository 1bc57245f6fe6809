#include "KeyMap.h"

#include "hdk/Keyboard.h"
#include "win32/input.h"

namespace hdk::display {

std::optional<UINT> virtualKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_KP_ENTER: return VK_RETURN;
    // The handheld's help key: F1, as a desktop's help key.
    case SDLK_F1: case SDLK_HELP: return VK_HELP;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(VK_F1 + (key - SDLK_F1));
  // A printable key's code is the character it types without shift.
  if (key > 0 && key < 0x80) {
    if (auto stroke = keyboard::keyFor(static_cast<WCHAR>(key))) return stroke->virtualKey;
  }
  return std::nullopt;
}

}  // namespace hdk::display
