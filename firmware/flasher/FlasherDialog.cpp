#include "FlasherDialog.h"

#include <initializer_list>
#include <string>

#include "FlashCodes.h"
#include "FlashWorker.h"
#include "Language.h"
#include "LayoutHelpers.h"
#include "ToolsMutex.h"
#include "resource.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"
#include "win32/paint.h"
#include "win32/resources.h"
#include "win32/strings.h"
#include "win32/user.h"

namespace {

// Sent to itself once the worker reported its end: the worker only cleans
// up after that report, so the wait for it cannot block a report.
constexpr UINT WM_FLASHER_WORKER_DONE = WM_USER + 0x40;
constexpr UINT_PTR kCountdownTimer = 1;
constexpr int kCountdownStart = 9;
constexpr int kGap = 6;
constexpr int kTitleBarHeight = 26;
constexpr DWORD kWorkerEndWait = 30000;

HINSTANCE strings = nullptr;  // the language file, else the program
std::u16string imageFolder;   // with its trailing backslash

std::u16string LoadText(UINT id, const char16_t* fallback) {
  WCHAR buffer[512];
  int n = LoadStringW(strings, id, buffer, 512);
  return n > 0 ? std::u16string(buffer, size_t(n)) : std::u16string(fallback);
}

void Box(UINT textId, DWORD value, UINT captionId, const char16_t* missing, const char16_t* captionFallback) {
  std::u16string text = LoadText(textId, missing);
  std::u16string caption = LoadText(captionId, captionFallback);
  ShowToolBox(text.c_str(), value, caption.c_str());
}
void ErrorBox(UINT textId, DWORD value) { Box(textId, value, IDS_ERROR_CAPTION, u"<unknown>", u"Error."); }

// The worker's box for an image that did not load, with this program's texts.
void WorkerErrorBox(UINT textId, DWORD error) { ErrorBox(textId, error); }

struct Dialog {
  HWND window = nullptr;
  HANDLE worker = nullptr;
  HANDLE cancel = nullptr;
  int exitCode = kFlasherFailedBeforeErase;
  DWORD blocks = 0;
  DWORD lastStep = STEP_NONE;
  bool eraseBegun = false;
  bool running = false;
  bool closing = false;  // a cancel waits for the worker to stop
  int countdown = kCountdownStart;
  std::u16string closeText;
  std::u16string preloader, firmware;
};
Dialog dialog;

HWND Item(int id) { return GetDlgItem(dialog.window, id); }
void Show(int id, bool show) { ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }
bool Visible(int id) { return IsWindowVisible(Item(id)) != FALSE; }

RECT ItemRect(int id) {
  RECT r;
  GetWindowRect(Item(id), &r);
  MapWindowPoints(nullptr, dialog.window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Word-wrapped text: the label grows to the text's height plus 4 pixels.
void SetLabel(int id, const std::u16string& text) {
  HWND label = Item(id);
  SetWindowTextW(label, text.c_str());
  RECT r = ItemRect(id);
  RECT measure{0, 0, r.right - r.left, 0};
  HDC dc = GetDC(label);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  DrawTextW(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK);
  if (old) SelectObject(dc, old);
  ReleaseDC(label, dc);
  MoveWindow(label, r.left, r.top, r.right - r.left, measure.bottom - measure.top + 4, TRUE);
}

void PlaceUnder(int id, int above) {
  RECT a = ItemRect(above);
  RECT r = ItemRect(id);
  MoveWindow(Item(id), r.left, a.bottom + kGap, r.right - r.left, r.bottom - r.top, TRUE);
}

// The step text under Retry; under it either the error text, or the row of
// the progress bar and the counter beside it (each keeps its own left edge
// and width), with the error text under the bar.
void Layout() {
  PlaceUnder(IDC_STEP_TEXT, IDC_RETRY);
  PlaceUnder(IDC_ERROR_TEXT, IDC_STEP_TEXT);
  PlaceUnder(IDC_BLOCK_COUNTER, IDC_STEP_TEXT);
  PlaceUnder(IDC_PROGRESS, IDC_STEP_TEXT);
  PlaceUnder(IDC_COUNTER_ERROR, IDC_PROGRESS);
}

void HideRunControls() {
  for (int id : {IDC_STEP_TEXT, IDC_ERROR_TEXT, IDC_BLOCK_COUNTER, IDC_PROGRESS, IDC_COUNTER_ERROR}) Show(id, false);
}

void DeleteImages() {
  DeleteFileW(dialog.firmware.c_str());
  DeleteFileW(dialog.preloader.c_str());
}

// Lets the worker finish its clean-up (the port given back to the
// multiplexer) before the program goes on.
void ForgetWorker() {
  if (!dialog.worker) return;
  WaitForSingleObject(dialog.worker, kWorkerEndWait);
  CloseHandle(dialog.worker);
  dialog.worker = nullptr;
}

void StartRun() {
  HideRunControls();
  EnableWindow(Item(IDC_RETRY), FALSE);
  ForgetWorker();
  dialog.blocks = 0;
  DWORD id = 0;
  if (!StartFlashWorker(dialog.window, dialog.preloader.c_str(), dialog.firmware.c_str(), dialog.cancel,
                        &dialog.worker, &id)) {
    ErrorBox(IDS_CANNOT_START, GetLastError());
    EnableWindow(Item(IDC_RETRY), TRUE);
    return;
  }
  dialog.running = true;
  // Cancel stays available during a run: it asks first once erasing began,
  // and stops the worker through its cancel event.
  EnableWindow(Item(IDC_CANCEL), TRUE);
}

void OnStep(DWORD step, DWORD block) {
  Show(IDC_STEP_TEXT, true);
  if (step != dialog.lastStep) {
    SetLabel(IDC_STEP_TEXT, LoadText(StepStringId(step), u"<unknown>"));
    dialog.lastStep = step;
  }
  if (step == STEP_COMPLETED) {
    dialog.running = false;
    EnableWindow(Item(IDC_RETRY), TRUE);
    Show(IDC_WARNING, false);
    dialog.exitCode = kFlasherDone;
    WCHAR text[201] = {};
    GetWindowTextW(Item(IDC_CLOSE), text, 201);
    dialog.closeText = text;
    SetTimer(dialog.window, kCountdownTimer, 1000, nullptr);
    SendMessageW(dialog.window, WM_TIMER, kCountdownTimer, 0);
    Show(IDC_CLOSE, true);
    dialog.eraseBegun = false;
  } else if (step == STEP_ERASING) {
    dialog.eraseBegun = true;
  }
  if (step == STEP_UPDATING) {
    Show(IDC_BLOCK_COUNTER, true);
    WCHAR text[32];
    if (dialog.blocks) {
      wsprintfW(text, u"%d/%d", int(block), int(dialog.blocks));
      SendMessageW(Item(IDC_PROGRESS), PBM_SETPOS, block, 0);
      Show(IDC_PROGRESS, true);
    } else {
      wsprintfW(text, u"%d", int(block));
    }
    SetLabel(IDC_BLOCK_COUNTER, text);
  } else {
    Show(IDC_BLOCK_COUNTER, false);
    Show(IDC_PROGRESS, false);
  }
  Layout();
}

void OnError(bool imagesFailed, DWORD code) {
  dialog.running = false;
  dialog.exitCode = dialog.eraseBegun ? kFlasherFailedAfterErase : kFlasherFailedBeforeErase;
  if (imagesFailed || dialog.closing) {
    // The worker showed its box already (images), or the person cancelled:
    // the dialog ends once the worker has given the port back.
    PostMessageW(dialog.window, WM_FLASHER_WORKER_DONE, 0, 0);
    return;
  }
  std::u16string text;
  if (UINT id = FlashErrorStringId(code)) {
    text = LoadText(id, u"<unknown>");
  } else {
    std::u16string format = LoadText(IDS_ERROR_CODE, u"Error: 0x%x.");
    WCHAR buffer[160];
    wsprintfW(buffer, format.c_str(), code);
    text = buffer;
  }
  int where = Visible(IDC_BLOCK_COUNTER) ? IDC_COUNTER_ERROR : IDC_ERROR_TEXT;
  SetLabel(where, text);
  Layout();
  Show(where, true);
  for (int id : {IDC_RETRY, IDC_CANCEL}) {
    Show(id, true);
    EnableWindow(Item(id), TRUE);
  }
  if (code == FLASH_E_NO_JACKET) ErrorBox(IDS_NO_JACKET, 0);
}

// The images go once the worker has let go of them.
void EndWith(int result) {
  KillTimer(dialog.window, kCountdownTimer);
  ForgetWorker();
  DeleteImages();
  EndDialog(dialog.window, result);
}

void OnCancel() {
  if (dialog.closing) return;
  if (dialog.eraseBegun) {
    std::u16string text = LoadText(IDS_BREAK_WARNING, u"unknown");
    std::u16string caption = LoadText(IDS_WARNING_CAPTION, u"Warning.");
    if (MessageBoxW(dialog.window, text.c_str(), caption.c_str(),
                    MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK)
      return;  // flashing goes on
  }
  dialog.exitCode = dialog.eraseBegun ? kFlasherFailedAfterErase : kFlasherFailedBeforeErase;
  if (dialog.running) {
    // The worker stops at its next wait and gives the port back itself; a
    // thread stopped from outside would leave the multiplexer in flashing.
    dialog.closing = true;
    EnableWindow(Item(IDC_CANCEL), FALSE);
    SetEvent(dialog.cancel);
    return;
  }
  EndWith(IDCANCEL);
}

void OnInit(HWND window) {
  dialog = Dialog{};
  dialog.window = window;
  SHINITDLGINFO info{SHIDIM_FLAGS, window, SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
  RECT r;
  GetWindowRect(window, &r);
  MoveWindow(window, r.left, r.top - kTitleBarHeight, r.right - r.left, r.bottom - r.top + kTitleBarHeight, TRUE);
  // The buttons take the width of their texts, whatever their language.
  ArrangeLeftToRight(CWnd::FromHandle(Item(IDC_RETRY)));
  ArrangeRightToLeft(CWnd::FromHandle(Item(IDC_CANCEL)));
  SetWindowTextW(window, LoadText(IDS_TITLE, u"Halcyon Deck Update").c_str());

  dialog.preloader = imageFolder + u"preloader.bin";
  dialog.firmware = imageFolder + u"firmware.adi";

  dialog.cancel = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!dialog.cancel) {
    ErrorBox(IDS_CANNOT_INITIALISE, GetLastError());
    EndDialog(window, IDCANCEL);
    return;
  }
  HideRunControls();
  Show(IDC_CLOSE, false);  // shown once a run completed
  PostMessageW(window, WM_COMMAND, IDC_RETRY, 0);
}

INT_PTR DialogProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG: OnInit(window); return TRUE;
    case WM_FLASH_STEP: OnStep(DWORD(w), DWORD(l)); return TRUE;
    case WM_FLASH_INFO:
      if (w == INFO_BLOCK_COUNT) {
        dialog.blocks = DWORD(l);
        SendMessageW(Item(IDC_PROGRESS), PBM_SETRANGE32, 0, l);
      }
      return TRUE;
    case WM_FLASH_ERROR: OnError(w != 0, DWORD(l)); return TRUE;
    case WM_FLASHER_WORKER_DONE: EndWith(IDCANCEL); return TRUE;
    case WM_TIMER:
      if (w != kCountdownTimer) return FALSE;
      if (dialog.countdown < 0) {
        EndWith(IDOK);
      } else {
        WCHAR text[240];
        wsprintfW(text, u"%d - %s", dialog.countdown, dialog.closeText.c_str());
        SetWindowTextW(Item(IDC_CLOSE), text);
        --dialog.countdown;
      }
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDC_RETRY:
          if (!dialog.running && !dialog.closing) StartRun();
          return TRUE;
        case IDC_CLOSE:
          if (dialog.running) return TRUE;
          EndWith(IDOK);
          return TRUE;
        case IDC_CANCEL: OnCancel(); return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY:
      if (dialog.cancel) CloseHandle(dialog.cancel);
      dialog.cancel = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

int FlasherMain(HINSTANCE instance, LPCWSTR folder) {
  if (folder) {
    imageFolder = folder;
  } else {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    imageFolder = path;
    imageFolder.erase(imageFolder.find_last_of(u'\\') + 1);
  }
  HMODULE language = LoadLanguageModule(LANGMOD_FIRMWARE, true);
  // A language file that loads gives the dialog as well as its texts, so a
  // translated handheld sees its own buttons.
  strings = language ? language : instance;
  // Every early end is a failure before erasing: the desktop must never read
  // a run that did not happen as a completed one.
  int exitCode = kFlasherFailedBeforeErase;
  HANDLE mutex = nullptr;
  switch (AcquireToolsMutex(&mutex)) {
    case ToolsMutex::OtherToolRuns: ShowToolBox(u"The PIN window is open.", 0, u"Error."); break;
    case ToolsMutex::Failed: ErrorBox(IDS_CANNOT_INITIALISE, GetLastError()); break;
    case ToolsMutex::Obtained: {
      SetFlashErrorBox(WorkerErrorBox);
      INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
      InitCommonControlsEx(&controls);
      if (DialogBoxParamW(strings, MAKEINTRESOURCEW(IDD_FLASHER), nullptr, DialogProc, 0) < 0)
        ErrorBox(IDS_CANNOT_INIT_WINDOW, GetLastError());
      else
        exitCode = dialog.exitCode;
      SetFlashErrorBox(nullptr);
      CloseHandle(mutex);
      break;
    }
  }
  if (language) FreeLibrary(language);
  strings = nullptr;
  return exitCode;
}
