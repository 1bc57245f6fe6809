// A hook the class library uses to attach its window object to a window
// before the window's first message: CreateWindowExW calls the calling
// thread's hook with the new handle, ahead of WM_NCCREATE.
#pragma once

#include "win32/user.h"

namespace hdk {

using WindowCreationHook = void (*)(HWND window, const CREATESTRUCTW* create);

// Per thread; gives the previous hook (null: none).
WindowCreationHook setWindowCreationHook(WindowCreationHook hook);

}  // namespace hdk
