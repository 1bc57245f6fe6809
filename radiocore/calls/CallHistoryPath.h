// Where the call history is kept: "CallHist.dat" in the program folder.
#pragma once

#include "win32/types.h"

const WCHAR* callHistoryPath();
