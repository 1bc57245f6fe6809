// The stream-driver entries of MPX1:, the multiplexer device.
#pragma once

#include "win32/devices.h"

extern "C" {
DWORD_PTR MPX_Init(DWORD_PTR context);
BOOL MPX_Deinit(DWORD_PTR deviceContext);
DWORD_PTR MPX_Open(DWORD_PTR deviceContext, DWORD access, DWORD shareMode);
BOOL MPX_Close(DWORD_PTR openContext);
DWORD MPX_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count);
DWORD MPX_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count);
DWORD MPX_Seek(DWORD_PTR openContext, LONG amount, DWORD type);
void MPX_PowerUp(DWORD_PTR deviceContext);
void MPX_PowerDown(DWORD_PTR deviceContext);
BOOL MPX_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut);
}
