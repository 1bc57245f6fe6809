// The one named mutex of Flasher.exe and Resetter.exe: only one of them owns
// the modem's port at a time.
#pragma once

#include "win32/types.h"

inline constexpr WCHAR kFirmwareToolsMutex[] = u"C74B85CF-13D1-4ACA-A301-7EBFFE43A852.Quarnel.Marlheim";

enum class ToolsMutex { Obtained, OtherToolRuns, Failed };

// Creates the mutex owned. When the other tool (or a second copy) holds it,
// the handle is closed again; when it cannot be made, the last error says why.
ToolsMutex AcquireToolsMutex(HANDLE* mutex);

// The error and warning boxes of the tools: "%s\n\r(0x%x)" with the caption,
// the stop icon, owned by the window with the focus.
void ShowToolBox(LPCWSTR text, DWORD value, LPCWSTR caption);
