#include "FlashWriteConfirmation.h"

#include "win32/kernel.h"
#include "win32/strings.h"
#include "win32/user.h"
#include "win32/windowtree.h"

namespace {

constexpr int kLooks = 64;
constexpr DWORD kLookPauseMs = 64;
constexpr DWORD kConfirmationWaitMs = 8192;
constexpr WCHAR kQuestionCode[] = u"IOCTL_DISK_UNPROTECT";

BOOL FindQuestion(HWND window, LPARAM found) {
  // A look-alike of another process is not this call's question.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  HWND first = GetWindow(window, GW_CHILD);
  WCHAR text[257] = {};
  if (!first || GetWindowTextW(first, text, 257) <= 0 || lstrcmpW(text, kQuestionCode) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Looks for the question before each of its looks; the stop event ends the
// looking as soon as the platform's call has returned.
DWORD WINAPI ConfirmQuestion(LPVOID stop) {
  for (int look = 0; look < kLooks; ++look) {
    if (WaitForSingleObject(static_cast<HANDLE>(stop), kLookPauseMs) == WAIT_OBJECT_0) return 1;
    HWND question = nullptr;
    EnumWindows(FindQuestion, reinterpret_cast<LPARAM>(&question));
    if (question) {
      PostMessageW(question, WM_COMMAND, IDOK, 0);
      return 0;
    }
  }
  return 1;
}

}  // namespace

bool EnableFlashWriteConfirmed(bool (*enable)()) {
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Without the thread the call still goes on: the question then waits for a person.
  HANDLE thread = stop ? CreateThread(nullptr, 0, ConfirmQuestion, stop, 0, nullptr) : nullptr;
  bool ok = enable();
  DWORD error = GetLastError();
  if (thread) {
    SetEvent(stop);
    WaitForSingleObject(thread, kConfirmationWaitMs);
    CloseHandle(thread);
  }
  if (stop) CloseHandle(stop);
  SetLastError(error);
  return ok;
}
