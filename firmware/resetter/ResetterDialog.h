// Resetter.exe: the band-mode dialog with its query thread (the band mode the
// modem has) and its reset thread (the band command, then the jacket reset),
// both on port 4 and never at the same time.
#pragma once

#include "win32/modules.h"
#include "win32/types.h"

inline constexpr UINT WM_RESETTER_STEP = 0x501;   // wParam step 1..6
inline constexpr UINT WM_RESETTER_ERROR = 0x502;  // lParam error code
inline constexpr UINT WM_RESETTER_MODE = 0x503;   // wParam 1, lParam the mode character or 0

// The program: the tools' mutex, the dialog, its end. The exit code.
int ResetterMain(HINSTANCE instance);

// The status-line text of a step.
LPCWSTR ResetterStepText(DWORD step);
