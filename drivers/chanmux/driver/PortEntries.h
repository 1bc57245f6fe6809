// The stream-driver entries of the virtual ports: the dial-up COM port (the
// driver's entry point, which brings up MPX1:, HDX1: and HDX2:) and HDX1:,
// HDX2:. Each port holds one MPX1: handle with its own DLCIs.
#pragma once

#include "win32/devices.h"

extern "C" {
DWORD_PTR COM_Init(DWORD_PTR context);
BOOL COM_Deinit(DWORD_PTR deviceContext);
DWORD_PTR COM_Open(DWORD_PTR deviceContext, DWORD access, DWORD shareMode);
BOOL COM_Close(DWORD_PTR openContext);
DWORD COM_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count);
DWORD COM_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count);
DWORD COM_Seek(DWORD_PTR openContext, LONG amount, DWORD type);
void COM_PowerUp(DWORD_PTR deviceContext);
void COM_PowerDown(DWORD_PTR deviceContext);
BOOL COM_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut);

DWORD_PTR HDX_Init(DWORD_PTR context);
BOOL HDX_Deinit(DWORD_PTR deviceContext);
DWORD_PTR HDX_Open(DWORD_PTR deviceContext, DWORD access, DWORD shareMode);
BOOL HDX_Close(DWORD_PTR openContext);
DWORD HDX_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count);
DWORD HDX_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count);
DWORD HDX_Seek(DWORD_PTR openContext, LONG amount, DWORD type);
void HDX_PowerUp(DWORD_PTR deviceContext);
void HDX_PowerDown(DWORD_PTR deviceContext);
BOOL HDX_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut);
}
