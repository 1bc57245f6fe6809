// Fills a toolbar or command bar from a TOOLBAR resource (hdk/MenuTemplate.h):
// the bitmap of the same name gives the pictures, one per button in order,
// and each 0 of the resource becomes a separator. The buttons are enabled
// plain buttons appended after those already there.
#pragma once

#include "win32/commandbar.h"

namespace hdk {

// False (with the last error) when the resource or its bitmap is missing or
// the resource is malformed (ERROR_INVALID_DATA); nothing is added then.
bool loadToolbarResource(HWND toolbar, HINSTANCE instance, LPCWSTR name);

}  // namespace hdk
