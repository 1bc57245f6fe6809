// What a connection sheet says when a GPRS connection could not be saved.
#pragma once

#include "win32/types.h"

namespace linkpanel {

// The string of the message: "Internal error" with the code for the
// model's index-file code and the platform's application codes, 8016 for
// every other failure; `shownCode` is the code the message shows.
UINT gprsSaveFailureMessage(DWORD lastError, DWORD& shownCode);

}  // namespace linkpanel
