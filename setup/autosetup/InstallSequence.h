// The installer's work, run on its own thread while the dialog shows progress.
#pragma once

#include "win32/user.h"

enum class InstallOutcome {
  Succeeded,
  Failed,      // the last error tells why (never 0)
  Restarting,  // the handheld restarts; the jacket manager hears nothing now
};

// `dialog` is hidden before any message box.
InstallOutcome InstallSequence(HWND dialog);
