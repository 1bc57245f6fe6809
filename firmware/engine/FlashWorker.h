// The flashing run on its own thread: the images, the port search, the
// multiplexer switched to flashing, the boot-loader conversation, and the
// port given back; progress and errors go to the dialog as sent messages.
#pragma once

#include "PortSearch.h"
#include "win32/types.h"
#include "win32/user.h"

struct FlashWorkerParams {
  HWND dialog = nullptr;
  WCHAR preloader[kPortNameChars] = {};
  WCHAR firmware[kPortNameChars] = {};
  HANDLE cancel = nullptr;
};

// The error box of a failed image load ("%s\n\r(0x%x)", caption "Error.");
// a program with its own texts installs its own.
using FlashErrorBox = void (*)(UINT stringId, DWORD error);
void SetFlashErrorBox(FlashErrorBox box);

BOOL StartFlashWorker(HWND dialog, LPCWSTR preloader, LPCWSTR firmware, HANDLE cancel, HANDLE* thread,
                      DWORD* threadId);
// 0 after a complete run, -1 after a failure. Frees its parameters first.
DWORD FlashWorker(LPVOID params);
