#include "ToolsMutex.h"

#include <string>

#include "win32/errors.h"
#include "win32/input.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"
#include "win32/strings.h"
#include "win32/user.h"

ToolsMutex AcquireToolsMutex(HANDLE* mutex) {
  *mutex = CreateMutexW(nullptr, TRUE, kFirmwareToolsMutex);
  if (!*mutex) return ToolsMutex::Failed;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(*mutex);
    *mutex = nullptr;
    return ToolsMutex::OtherToolRuns;
  }
  return ToolsMutex::Obtained;
}

void ShowToolBox(LPCWSTR text, DWORD value, LPCWSTR caption) {
  std::u16string message;
  if (!text) {
    message = u"No message.";
  } else {
    WCHAR number[16];
    wsprintfW(number, u"%x", value);
    message = std::u16string(text) + u"\n\r(0x" + number + u")";
  }
  MessageBoxW(GetFocus(), message.c_str(), caption, MB_OK | MB_ICONERROR);
}
