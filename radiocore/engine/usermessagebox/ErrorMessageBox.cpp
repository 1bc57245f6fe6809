#include "ErrorMessageBox.h"

#include "win32/messagebox.h"
#include "win32/user.h"

void showErrorMessageBox(const WCHAR* text, const WCHAR* caption) {
  MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST);
}
