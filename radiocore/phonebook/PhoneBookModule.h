// The phone-book module's folder dialog, reached through the module loader.
//
// Seam: the module loader does not exist yet, so the module cannot be loaded
// and the loader's outcome for a missing module file is returned. The module
// loader replaces the body.
#pragma once

#include "Folder.h"

GSM::Result editFolderInModule(GSM::Folder* folder, HWND owner);
