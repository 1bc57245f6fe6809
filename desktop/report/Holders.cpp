#include "Holders.h"

#include <cstdlib>

#include "Log.h"
#include "win32/desktop.h"

void LogReleaseFailure(DWORD error) { LogLine(u"Error closing the handle for %s, 0x%x.", u"GenericHandle", error); }

namespace holders {
bool closeHandle(HANDLE h) { return h == INVALID_HANDLE_VALUE || CloseHandle(h); }
bool localFree(HLOCAL h) { return LocalFree(h) == nullptr; }
bool globalFree(HGLOBAL h) { return GlobalFree(h) == nullptr; }
bool heapFree(void* p) {
  std::free(p);
  return true;
}
}  // namespace holders

ClipboardHolder::ClipboardHolder(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}

ClipboardHolder::~ClipboardHolder() {
  if (!open_) return;
  LastErrorKeeper keep;
  if (CloseClipboard())
    LogLine(u"Clipboard was successfully closed.");
  else
    LogLine(u"CloseClipboard: 0x%x.", GetLastError());
}

WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
WaitCursor::~WaitCursor() { SetCursor(previous_); }
