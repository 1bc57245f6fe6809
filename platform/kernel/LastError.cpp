#include "win32/errors.h"

namespace {
// One value per thread, as every caller tests the code its own call left.
thread_local DWORD lastError = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }
