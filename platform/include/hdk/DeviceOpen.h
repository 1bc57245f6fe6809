// Where CreateFileW sends device names ("COM1:", "HDX2:"): the device manager
// installs its opener here. Without one, such names fail with
// ERROR_DEV_NOT_EXIST.
#pragma once

#include <functional>
#include <string>

#include "win32/types.h"

namespace hdk {

// Returns the open handle, or INVALID_HANDLE_VALUE with the last error set.
using DeviceOpener = std::function<HANDLE(const std::u16string& name, DWORD access, DWORD shareMode)>;

void setDeviceOpener(DeviceOpener opener);

}  // namespace hdk
