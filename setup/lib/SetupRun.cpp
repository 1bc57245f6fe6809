/*
 * Frames a setup run: the check whether to run at all, the named mutex, the completion call into
 * hostutil.dll and the restart counter. The two start functions take the completion call as a
 * parameter, so an install and an uninstall share them. A mutex handed out here is owned by the
 * calling thread and goes back through ReleaseSetupMutex.
 */
#include "SetupRun.h"

#include "DriverRegistration.h"
#include "ProductSettings.h"
#include "SetupMessages.h"
#include "SetupStrings.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/hostutil.h"
#include "win32/kernel.h"
#include "win32/modules.h"

namespace {

constexpr WCHAR kRestartCount[] = u"Setup Restarts";

template <typename Entry>
void callHostutil(const char* name, DWORD code) {
  // Loading the library and looking up its export can overwrite the last error, so the caller's
  // value is put back at the end. Without the library or the export, nothing is reported.
  DWORD kept = GetLastError();
  HMODULE hostutil = LoadLibraryW(u"hostutil.dll");
  if (hostutil) {
    if (auto entry = reinterpret_cast<Entry>(GetProcAddress(hostutil, name))) entry(code);
    FreeLibrary(hostutil);
  }
  SetLastError(kept);
}

}  // namespace

NoIhvMarker FindNoIhvMarker() {
  DWORD kept = GetLastError();
  DWORD attributes = GetFileAttributesW(u"\\NoIhv");
  SetLastError(kept);
  if (attributes == INVALID_FILE_ATTRIBUTES) return NoIhvMarker::None;
  return (attributes & FILE_ATTRIBUTE_HIDDEN) ? NoIhvMarker::Hidden : NoIhvMarker::Visible;
}

HANDLE AcquireSetupMutex() {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kSetupMutexName);
  if (!mutex) return nullptr;
  DWORD wait = WaitForSingleObject(mutex, kSetupMutexWaitMs);
  if (wait == WAIT_OBJECT_0) return mutex;
  // The wait has still passed ownership to this thread, so the mutex must be released like any
  // other.
  if (wait == WAIT_ABANDONED) {
    LogSetupMessage(IDS_LOG_MUTEX_ABANDONED);
    return mutex;
  }
  if (wait == WAIT_TIMEOUT) {
    LogSetupMessage(IDS_LOG_MUTEX_TIMEOUT);
    SetLastError(WAIT_TIMEOUT);
  }
  // CloseHandle may change the last error, so the wait's error is carried across it.
  DWORD error = GetLastError();
  CloseHandle(mutex);
  SetLastError(error);
  return nullptr;
}

void ReleaseSetupMutex(HANDLE mutex) {
  if (!mutex) return;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

void ReportInstallCompleted(DWORD code) { callHostutil<PFN_PPC_InstallCompleted>("PPC_InstallCompleted", code); }

void ReportUninstallCompleted(DWORD code) {
  callHostutil<PFN_PPC_UninstallCompleted>("PPC_UninstallCompleted", code);
}

bool SetupMustStandAside(LPCWSTR visibleMarkerText, CompletionReport report) {
  if (IsUpgradingFirmware()) {
    report(kSetupSucceeded);
    return true;
  }
  NoIhvMarker marker = FindNoIhvMarker();
  if (marker == NoIhvMarker::None) return false;
  if (marker == NoIhvMarker::Visible) ShowSetupText(visibleMarkerText);
  report(kSetupSucceeded);
  return true;
}

HANDLE AcquireSetupMutexOrGiveUp(CompletionReport report) {
  HANDLE mutex = AcquireSetupMutex();
  if (!mutex) {
    ShowSetupMessage(IDS_PREVIOUS_INSTANCE);
    report(kSetupFailed);
  }
  return mutex;
}

bool CountSetupRestart() {
  DWORD count = GetProductDword(kRestartCount);
  // With the bound of 3, stored counts of 0, 1 and 2 are raised by one; at 3 the value stays as it
  // is.
  if (count >= kSetupRestartBound) return false;
  return SetProductDword(kRestartCount, count + 1);
}

void ResetSetupRestarts() { DeleteProductValue(kRestartCount); }
