#include "InstallSequence.h"

#include <string>

#include "DriverRegistration.h"
#include "Folders.h"
#include "NamedObjects.h"
#include "SetupFiles.h"
#include "SetupMessages.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupStrings.h"
#include "Unimodem.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/process.h"
#include "win32/user.h"

namespace {

constexpr DWORD kDriverStartWaitMs = 12500;
constexpr WCHAR kDriverStartedEvent[] = u"hdkMuxDriverInitialisationComplete";

void show(HWND dialog, UINT stringId) {
  if (dialog) ShowWindow(dialog, SW_HIDE);
  ShowSetupMessage(stringId);
}

void show(HWND dialog, UINT stringId, DWORD error) {
  if (dialog) ShowWindow(dialog, SW_HIDE);
  ShowSetupMessage(stringId, error);
}

InstallOutcome failed(UINT logId) {
  DWORD error = GetLastError();
  if (error == 0) error = kSetupUnknownError;
  LogSetupMessage(logId, error);
  SetLastError(error);
  return InstallOutcome::Failed;
}

bool jacketGone() { return !FileExists(); }

// A restart the installer asks for, unless it already asked too often in a
// row: then the install fails and the handheld keeps running.
InstallOutcome restart() {
  if (!CountSetupRestart()) {
    SetLastError(ERROR_SUCCESS);
    return failed(IDS_LOG_RESTART_BOUND);
  }
  RebootHandheld();
  return InstallOutcome::Restarting;
}

void setUpModem() {
  if (!SetupUnimodem()) LogSetupMessage(IDS_LOG_UNIMODEM_FAILED, GetLastError());
}

}  // namespace

InstallOutcome InstallSequence(HWND dialog) {
  DeleteTempLeftovers();

  if (!CloseRunningSoftware(CLOSE_MAIN_PROGRAM | CLOSE_APPLET)) {
    LogSetupMessage(IDS_LOG_CLOSE_SOFTWARE_FAILED);
    show(dialog, IDS_MUST_REBOOT);
    DeleteInstalledJacketsRecord();
    DeleteSetupShortcuts();
    DeleteFileW(u"\\Windows\\Autoremove.exe");
    ReportInstallCompleted(kSetupSucceeded);
    return restart();
  }

  if (!CreateProgramFolder()) LogSetupMessage(IDS_LOG_FOLDER_FAILED, GetLastError());

  // A copy that fails while the jacket stays is an install that did not
  // complete: it goes on (the driver still gets registered) but reports failure.
  bool filesCopied = CopySetupFiles();
  DWORD copyError = filesCopied ? 0 : GetLastError();
  if (!filesCopied) {
    if (jacketGone()) return failed(IDS_LOG_JACKET_REMOVED);
    LogSetupMessage(IDS_LOG_COPY_FAILED, copyError);
  }

  bool needsUpdate = false;
  if (!CheckDriverVersion(&needsUpdate)) {
    if (jacketGone()) return failed(IDS_LOG_JACKET_REMOVED);
    LogSetupMessage(IDS_LOG_DRIVER_CHECK_FAILED, GetLastError());
    needsUpdate = false;
  }
  bool oldEntryHadPort = RemoveOldModemEntry();

  if (needsUpdate || oldEntryHadPort) {
    WriteVirtualPortKeys();
    if (!UpdateDriver()) {
      DWORD error = GetLastError();
      if (error == 0) error = kSetupUnknownError;
      if (!jacketGone()) show(dialog, IDS_UPDATE_FAILED, error);
      SetLastError(error);
      return failed(IDS_LOG_INSTALL_FAILED);
    }
    // A jacket pulled while the driver was updated ends the install quietly,
    // as in every other step: no restart is asked for a jacket that is gone.
    if (jacketGone()) return failed(IDS_LOG_JACKET_REMOVED);
    show(dialog, IDS_UPDATED_REBOOT);
    setUpModem();
    CreateSetupShortcuts();
    return restart();
  }

  if (!IsMultiplexerDriverActive()) {
    if (jacketGone()) return failed(IDS_LOG_JACKET_REMOVED);
    show(dialog, IDS_MUST_REBOOT);
    setUpModem();
    CreateSetupShortcuts();
    return restart();
  }

  if (!CreateSetupShortcuts()) LogSetupMessage(IDS_LOG_SHORTCUTS_FAILED, GetLastError());

  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, kDriverStartedEvent);
  if (started) {
    DWORD wait = WaitForSingleObject(started, kDriverStartWaitMs);
    CloseHandle(started);
    if (wait == WAIT_TIMEOUT) {
      show(dialog, IDS_NOT_CONNECTED);
      SetLastError(WAIT_TIMEOUT);
      return failed(IDS_LOG_INSTALL_FAILED);
    }
    if (wait != WAIT_OBJECT_0) LogSetupMessage(IDS_LOG_DRIVER_WAIT_FAILED, GetLastError());
  } else {
    LogSetupMessage(IDS_LOG_DRIVER_WAIT_FAILED, GetLastError());
  }

  setUpModem();

  std::u16string program = GetFilePath(FILE_MAIN_PROGRAM);
  PROCESS_INFORMATION info{};
  bool startedProgram = CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                                       &info) != FALSE;
  if (startedProgram) {
    CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);
  }
  ResetSetupRestarts();
  // A main program that does not start is an install that did not work: told
  // as a success, the jacket manager would count the jacket as installed and
  // never run the installer for it again, leaving a handheld without its
  // software. Told as a failure, the next insertion installs anew.
  if (!startedProgram) return failed(IDS_LOG_START_FAILED);
  if (!filesCopied) {
    SetLastError(copyError);
    return failed(IDS_LOG_INSTALL_FAILED);
  }
  LogSetupMessage(IDS_LOG_INSTALL_DONE);
  return InstallOutcome::Succeeded;
}
