#include "ResetterDialog.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "JacketReset.h"
#include "SerialPort.h"
#include "ToolsMutex.h"
#include "resource.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/strings.h"
#include "win32/user.h"

namespace {

constexpr int kModemPort = 4;
constexpr char kBandEurope[] = "AT_QSBM=4\r\n";
constexpr char kBandUs[] = "AT_QSBM=5\r\n";

struct DialogState {
  bool querying = false;
  bool resetting = false;
};
DialogState state;

struct ResetParams {
  HWND dialog;
  const char* command;  // null: reset only
};

void Step(HWND dialog, DWORD step) { SendMessageW(dialog, WM_RESETTER_STEP, step, 0); }

DWORD Failed(HWND dialog, CSerialPort& port) {
  DWORD error = GetLastError();
  SendMessageW(dialog, WM_RESETTER_ERROR, 0, LPARAM(error));
  port.Close();
  return error;
}

DWORD QueryThread(LPVOID parameter) {
  HWND dialog = static_cast<HWND>(parameter);
  CSerialPort port;
  Step(dialog, 1);
  if (!port.Open(kModemPort)) return Failed(dialog, port);
  Sleep(512);
  Step(dialog, 2);
  if (!port.WriteText("AT&F\r\n")) return Failed(dialog, port);
  Sleep(512);
  if (!port.WriteText("ATE0\r\n")) return Failed(dialog, port);
  Sleep(512);
  if (!port.Purge(PURGE_RXCLEAR) || !port.WriteText("AT_QSBM?\r\n")) return Failed(dialog, port);
  Sleep(1024);
  char line[128];
  DWORD count = 0;
  if (!port.ReadLine(line, 127, &count)) return Failed(dialog, port);
  char mode = count == 8 && std::strncmp(line, "_QSBM: ", 7) == 0 ? line[7] : 0;
  SendMessageW(dialog, WM_RESETTER_MODE, 1, LPARAM(mode));
  Sleep(512);
  Step(dialog, 3);
  port.Close();
  return 0;
}

// The modem's final result to the band command: a refused command must not
// be followed by a reset that claims success.
BOOL BandCommandAccepted(CSerialPort& port) {
  char line[128];
  DWORD count = 0;
  for (int i = 0; i < 4; ++i) {
    if (!port.ReadLine(line, 127, &count)) return FALSE;
    if (std::strcmp(line, "OK") == 0) return TRUE;
    if (std::strncmp(line, "ERROR", 5) == 0 || std::strncmp(line, "+CME ERROR", 10) == 0) break;
  }
  SetLastError(ERROR_INVALID_DATA);
  return FALSE;
}

DWORD ResetThread(LPVOID parameter) {
  ResetParams params = *static_cast<ResetParams*>(parameter);
  delete static_cast<ResetParams*>(parameter);
  CSerialPort port;
  Step(params.dialog, 1);
  if (!port.Open(kModemPort)) return Failed(params.dialog, port);
  Sleep(2048);
  if (params.command) {
    Step(params.dialog, 4);
    if (!port.Purge(PURGE_RXCLEAR) || !port.WriteText(params.command)) return Failed(params.dialog, port);
    Sleep(2048);
    if (!BandCommandAccepted(port)) return Failed(params.dialog, port);
  }
  Step(params.dialog, 5);
  if (!ResetJacket()) return Failed(params.dialog, port);
  Sleep(2048);
  Step(params.dialog, 6);
  port.Close();
  return 0;
}

void EnableControls(HWND dialog, bool enable) {
  for (int id : {IDCANCEL, IDC_SET_AND_RESET, IDC_EUROPE, IDC_US}) EnableWindow(GetDlgItem(dialog, id), enable);
}

bool StartThread(LPTHREAD_START_ROUTINE routine, LPVOID parameter) {
  HANDLE thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
  if (!thread) return false;
  if (!CloseHandle(thread)) ShowToolBox(u"Can't close the handle.", GetLastError(), u"Warning.");
  return true;
}

void SetBandAndReset(HWND dialog) {
  EnableControls(dialog, false);
  const char* command = IsDlgButtonChecked(dialog, IDC_EUROPE) == BST_CHECKED ? kBandEurope
                        : IsDlgButtonChecked(dialog, IDC_US) == BST_CHECKED ? kBandUs
                                                                          : nullptr;
  auto* params = new (std::nothrow) ResetParams{dialog, command};
  if (!params) {
    ShowToolBox(u"Can't allocate memory.", ERROR_NOT_ENOUGH_MEMORY, u"Error.");
    EnableControls(dialog, true);
    return;
  }
  if (!StartThread(ResetThread, params)) {
    ShowToolBox(u"Can't start the resetting process.", GetLastError(), u"Error.");
    delete params;
    EnableControls(dialog, true);
    return;
  }
  state.resetting = true;
}

INT_PTR DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG:
      state = {};
      EnableControls(dialog, false);
      if (!StartThread(QueryThread, dialog)) {
        ShowToolBox(u"Can't start the process.", GetLastError(), u"Error.");
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      state.querying = true;
      return TRUE;
    case WM_RESETTER_STEP:
      SetDlgItemTextW(dialog, IDC_STATUS, ResetterStepText(DWORD(w)));
      if (w == 3) {
        state.querying = false;
        EnableControls(dialog, true);
      } else if (w == 6) {
        state.resetting = false;
        EnableControls(dialog, true);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    case WM_RESETTER_ERROR: {
      WCHAR text[32];
      wsprintfW(text, u"Error: 0x%x.", DWORD(l));
      SetDlgItemTextW(dialog, IDC_STATUS, text);
      EnableControls(dialog, true);
      state = {};
      return TRUE;
    }
    case WM_RESETTER_MODE:
      if (w == 1 && (l == '4' || l == '5')) CheckRadioButton(dialog, IDC_EUROPE, IDC_US, l == '4' ? IDC_EUROPE : IDC_US);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDC_SET_AND_RESET: SetBandAndReset(dialog); return TRUE;
        case IDOK:
          if (!state.querying && !state.resetting) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          if (!state.querying && !state.resetting) EndDialog(dialog, IDCANCEL);
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

LPCWSTR ResetterStepText(DWORD step) {
  static const WCHAR* const kTexts[] = {u"Opening....", u"Getting data....", u"Initialisation completed.",
                                        u"Changing settings....", u"Resetting the device....", u"Resetting completed."};
  return step >= 1 && step <= 6 ? kTexts[step - 1] : u"Unknown.";
}

int ResetterMain(HINSTANCE instance) {
  HANDLE mutex = nullptr;
  switch (AcquireToolsMutex(&mutex)) {
    case ToolsMutex::OtherToolRuns: ShowToolBox(u"The PIN window is open.", 0, u"Error."); return 0;
    case ToolsMutex::Failed: ShowToolBox(u"Can't initialize the application.", GetLastError(), u"Error."); return 0;
    case ToolsMutex::Obtained: break;
  }
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_RESETTER), nullptr, DialogProc, 0);
  if (!CloseHandle(mutex)) ShowToolBox(u"Can't close the handle.", GetLastError(), u"Warning.");
  return 0;
}
