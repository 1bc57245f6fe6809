/*
 * Clears the handle after a single close attempt, even one that failed, so a second Close or the
 * destructor finds nothing to do.
 */
#include "HandleHolder.h"

#include "SetupMessages.h"
#include "SetupStrings.h"
#include "win32/kernel.h"

bool CHandleHolder::valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

void CHandleHolder::Close() {
  if (!valid()) {
    handle_ = nullptr;
    return;
  }
  DWORD kept = GetLastError();
  if (!CloseHandle(handle_)) LogSetupMessage(IDS_LOG_CLOSE_FAILED, GetLastError());
  handle_ = nullptr;
  SetLastError(kept);
}
