// What both setup programs do around their work: stand aside for the marker
// file, exclude each other through the named mutex, tell the jacket manager
// that they have finished, and keep the installer's restarts bounded.
#pragma once

#include "win32/types.h"

inline constexpr WCHAR kSetupMutexName[] = u"AF7D3294-84B6-46CF-95B0-836EEA0DB892.AutosetupUninstall";
inline constexpr DWORD kSetupMutexWaitMs = 10000;
// Completion codes for the jacket manager.
inline constexpr DWORD kSetupSucceeded = 0;
inline constexpr DWORD kSetupFailed = 0xFFFF;

enum class NoIhvMarker { None, Hidden, Visible };
// The marker "\NoIhv" at the root of the store.
NoIhvMarker FindNoIhvMarker();

// The named mutex, owned, or null (a time-out leaves WAIT_TIMEOUT as the
// last error); an abandoned mutex counts as obtained.
HANDLE AcquireSetupMutex();
void ReleaseSetupMutex(HANDLE mutex);

// PPC_InstallCompleted and PPC_UninstallCompleted of the maker's library.
void ReportInstallCompleted(DWORD code);
void ReportUninstallCompleted(DWORD code);

// The start both programs share. True when the program must end at once: a
// firmware update owns the jacket, or the marker file exists (a visible one
// shows `visibleMarkerText` first); success is then reported through `report`.
using CompletionReport = void (*)(DWORD code);
bool SetupMustStandAside(LPCWSTR visibleMarkerText, CompletionReport report);
// The named mutex, or null after the message that the previous instance is
// still ending and a failure reported through `report`, so the jacket manager
// does not take the jacket for handled.
HANDLE AcquireSetupMutexOrGiveUp(CompletionReport report);

// How many restarts in a row the installer may ask for before it gives up:
// a driver that never comes up must not restart the handheld at every boot.
inline constexpr DWORD kSetupRestartBound = 3;
// Counts one more restart; false when the bound is reached (nothing counted).
bool CountSetupRestart();
// Forgets the count (an install that finished, a removal).
void ResetSetupRestarts();
