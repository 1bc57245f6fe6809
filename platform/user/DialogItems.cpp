// A dialog's controls by their ids: texts, numbers, check states and messages.
#include <cstdlib>
#include <string>

#include "Dialogs.h"
#include "WindowManager.h"
#include "win32/errors.h"

HWND GetDlgItem(HWND dialog, int id) {
  for (HWND child : hdk::user::WindowManager::instance().childrenOf(dialog)) {
    if (GetWindowLongW(child, GWL_ID) == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLongW(control, GWL_ID)); }

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, text, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::u16string text;
  std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  text.assign(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR buffer[32];
  UINT length = GetDlgItemTextW(dialog, id, buffer, 32);
  std::string digits;
  for (UINT i = 0; i < length; ++i) {
    if (buffer[i] > 0x7F) return 0;
    digits += static_cast<char>(buffer[i]);
  }
  size_t start = digits.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  bool negative = digits[start] == '-';
  if (negative && !isSigned) return 0;
  char* end = nullptr;
  long long value = std::strtoll(digits.c_str() + start, &end, 10);
  if (end == digits.c_str() + start || *end != 0) return 0;
  if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  bool found = false;
  for (HWND child : hdk::user::WindowManager::instance().childrenOf(dialog)) {
    int id = GetDlgCtrlID(child);
    if (id < firstId || id > lastId) continue;
    SendMessageW(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    found = found || id == checkId;
  }
  return found ? TRUE : FALSE;
}
