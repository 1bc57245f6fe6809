// Flasher.exe: the full-screen dialog that runs the flashing worker, shows its
// steps, block counter and errors, offers Retry after a failure, warns before
// a cancel once erasing began, and closes itself ten seconds after success.
// The exit code says whether the modem's flash is intact: 0 success, -1
// failure (or no run at all) before erasing began, -2 after it began.
#pragma once

#include "win32/modules.h"
#include "win32/types.h"

inline constexpr int kFlasherDone = 0;
inline constexpr int kFlasherFailedBeforeErase = -1;
inline constexpr int kFlasherFailedAfterErase = -2;

// The program: language file, the tools' mutex, the dialog. The exit code.
// The images are read from `folder` (with its trailing backslash), by
// default the program's own folder.
int FlasherMain(HINSTANCE instance, LPCWSTR folder = nullptr);
