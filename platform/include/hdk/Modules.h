// Platform internals of loadable modules that product code needs beside the
// Win32 calls: the module a piece of code belongs to (a library's own instance
// handle, which the handheld passes to its entry point).
#pragma once

#include "win32/modules.h"

namespace hdk {

// The module (program or shared library) whose code or data holds `address`;
// null when no loaded object does.
HMODULE moduleFromAddress(const void* address);

namespace detail {
// One per module: internal linkage gives every library its own copy.
[[maybe_unused]] static const char moduleAnchor = 0;
}  // namespace detail

// The instance handle of the module this is compiled into.
[[maybe_unused]] static HMODULE thisModule() { return moduleFromAddress(&detail::moduleAnchor); }

}  // namespace hdk
