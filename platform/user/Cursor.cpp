#include <atomic>

#include "win32/cursor.h"
#include "win32/errors.h"

namespace {

// The system cursors are handles the platform never frees: their identifier
// stands for them, as a name does for a class.
HCURSOR systemCursor(LPCWSTR name) {
  return reinterpret_cast<HCURSOR>(const_cast<LPWSTR>(name));
}

// The handheld shows one cursor at a time, whichever thread set it.
std::atomic<HCURSOR> current{systemCursor(IDC_ARROW)};

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance == nullptr && (name == IDC_ARROW || name == IDC_WAIT)) return systemCursor(name);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) { return current.exchange(cursor); }

HCURSOR GetCursor() { return current.load(); }
