// Entries of the jacket control device's driver ("JKT").
#pragma once

#include "win32/devices.h"

extern "C" {
DWORD_PTR JKT_Init(DWORD_PTR context);
BOOL JKT_Deinit(DWORD_PTR context);
DWORD_PTR JKT_Open(DWORD_PTR context, DWORD access, DWORD shareMode);
BOOL JKT_Close(DWORD_PTR openContext);
BOOL JKT_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut);
}
