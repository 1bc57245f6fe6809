// Which cause text explains an error code of each source.
#pragma once

#include "win32/types.h"

namespace ErrorTextIds {

// 0 when the table has no entry for the code.
UINT forSystemError(DWORD code);
UINT forCmeError(DWORD code);
UINT forCmsError(DWORD code);

}  // namespace ErrorTextIds
