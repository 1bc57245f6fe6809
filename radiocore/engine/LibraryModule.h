// The module this library is: "RadioCore.dll", or the program that links the
// engine in.
#pragma once

#include "win32/modules.h"

HMODULE getLibraryModule();
