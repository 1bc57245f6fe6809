// Blockstore.dll's stream entries (prefix DSK) and the library's attach and
// detach, which the module's loader calls and in-process tests call by hand.
#pragma once

#include "win32/types.h"

extern "C" {
DWORD_PTR DSK_Init(DWORD_PTR context);
BOOL DSK_Deinit(DWORD_PTR record);
DWORD_PTR DSK_Open(DWORD_PTR record, DWORD access, DWORD share);
BOOL DSK_Close(DWORD_PTR record);
DWORD DSK_Read(DWORD_PTR record, LPVOID buffer, DWORD count);
DWORD DSK_Write(DWORD_PTR record, LPCVOID buffer, DWORD count);
DWORD DSK_Seek(DWORD_PTR record, LONG amount, DWORD type);
BOOL DSK_IOControl(DWORD_PTR record, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD returned);
void DSK_PowerUp(DWORD_PTR);
void DSK_PowerDown(DWORD_PTR);
}

namespace blockstore {
void LibraryAttach();
void LibraryDetach();
}  // namespace blockstore
