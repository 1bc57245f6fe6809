// The phone-book module's folder dialog, reached through the module loader.
#pragma once

#include "Folder.h"

GSM::Result editFolderInModule(GSM::Folder* folder, HWND owner);
