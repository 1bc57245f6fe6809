#include <cstdio>
#include <cstring>

#include "DeviceLink.h"
#include "Exceptions.h"
#include "Holders.h"
#include "Log.h"
#include "Messages.h"
#include "PackageCheck.h"
#include "UpdateEngine.h"
#include "Wizard.h"
#include "win32/commctrl.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"
#include "win32/strings.h"

namespace {

constexpr UINT kFlasherDll = 132;

std::unique_ptr<CResourceDataSource> LoadCarried(UINT id) {
  auto source = std::make_unique<CResourceDataSource>();
  if (!source->Load(id, kDataFile)) RaiseError(GetLastError() ? GetLastError() : ERROR_RESOURCE_NAME_NOT_FOUND);
  return source;
}

// Flasher.dll staged on the handheld for one remote call of the page's own.
void CallWithHelper(bool (*call)()) {
  CRapiSession session;
  if (!session.Connect()) RaiseId(1553);
  auto library = LoadCarried(kFlasherDll);
  DWORD count = 0;
  const BYTE* bytes = library->GetData(&count, -1);
  CRemoteHelper helper(nullptr);
  if (!helper.Install(bytes, count)) RaiseError(GetLastError());
  if (!call()) RaiseError(GetLastError());
}

std::string AnsiOf(const std::u16string& text) {
  std::string ansi(text.size() * 2 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), ansi.data(), int(ansi.size()), nullptr,
                              nullptr);
  ansi.resize(size_t(n > 0 ? n : 0));
  return ansi;
}

std::u16string WideOf(const std::string& ansi) {
  CWideText text;
  return text.Set(ansi.c_str()) && text.Get() ? std::u16string(text.Get()) : std::u16string();
}

// Waits for a worker that has already reported its end, answering what it
// still sends (log lines) meanwhile, so that two runs never overlap.
void WaitForWorker(HANDLE thread) {
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (WaitForSingleObject(thread, 5) == WAIT_OBJECT_0) return;
  }
}

}  // namespace

void CPagePrepare::OnStart() {
  EnableWindow(GetDlgItem(window_, IDC_PAGE_INITIALIZE), !completed_);
  EnableWindow(GetDlgItem(window_, IDC_PAGE_NEXT), completed_);
  if (sheet_->Automatic()) Complete();
}

void CPagePrepare::Run() {
  try {
    CallWithHelper([] { return RemoteInitialize(); });
    HWND button = GetDlgItem(window_, IDC_PAGE_INITIALIZE);
    if (!button) LogLine(u"Unexpected AFX behaviour.", GetLastError());
    EnableWindow(button, FALSE);
    HWND next = GetDlgItem(window_, IDC_PAGE_NEXT);
    EnableWindow(next, TRUE);
    SetFocus(next);
    Complete();
  } catch (...) {
    Exception* chain = WrapHandled(1552);
    ShowIdChainBox(1552, chain->Cause());
    FreeChain(chain);
  }
}

void CPageSoftwareVersion::OnStart() {
  SetDlgItemTextW(window_, 4100, WideOf(AnsiOf(desktop::GetProductVersionText())).c_str());
  if (sheet_->Automatic()) Complete();
}

void CPageFirmwareVersion::OnStart() {
  SetText(4097, String(1));
  if (sheet_->Automatic()) Complete();
}

void CPageFirmwareVersion::OnNext() {
  if (!completed_ && !Ask(106)) return;
  CWizardPage::OnNext();
}

void CPageFirmwareVersion::OnCancel() { CancelFirmware(window_, software_, String(107)); }

CUpdatePage::~CUpdatePage() {
  if (thread_) {
    WaitForWorker(thread_);
    CloseHandle(thread_);
  }
  if (cancel_) CloseHandle(cancel_);
}

void CUpdatePage::OnStart() {
  for (int id : {IDC_PAGE_STATUS, IDC_PAGE_COUNT, IDC_PAGE_ERROR}) SetText(id, u"");
  SendDlgItemMessageW(window_, IDC_PAGE_PROGRESS, PBM_SETRANGE32, 0, 0);
  lastStatus_ = WPARAM(-1);
  if (completed_) {
    SendDlgItemMessageW(window_, IDC_PAGE_PROGRESS, PBM_SETRANGE32, 0, 1);
    SendDlgItemMessageW(window_, IDC_PAGE_PROGRESS, PBM_SETPOS, 1, 0);
  } else {
    PostMessageW(window_, WM_COMMAND, IDC_PAGE_RUN, 0);
  }
}

void CUpdatePage::OnNext() {
  if (completed_) {
    CWizardPage::OnNext();
    return;
  }
  PostMessageW(window_, WM_COMMAND, IDC_PAGE_RUN, 0);
}

void CUpdatePage::StartRunShowingFailure() {
  try {
    // A worker that reported an error may still be ending its session.
    if (thread_) {
      WaitForWorker(thread_);
      CloseThread();
    }
    EnableButtons(false);
    for (int id : {IDC_PAGE_STATUS, IDC_PAGE_COUNT, IDC_PAGE_ERROR}) SetText(id, u"");
    lastStatus_ = WPARAM(-1);
    if (!cancel_) {
      cancel_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      if (!cancel_) RaiseError(GetLastError());
    }
    if (!flasherDll_) flasherDll_ = LoadCarried(kFlasherDll);
    StartRun();
  } catch (...) {
    Exception* chain = WrapHandled(FailureId());
    ShowIdChainBox(FailureId(), chain->Cause());
    FreeChain(chain);
    EnableButtons(true);
  }
}

void CUpdatePage::CloseThread() {
  // The handle is kept until the worker has ended (see StartRunShowingFailure);
  // here it is only given up once that is certain.
  if (thread_ && WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0) {
    CloseHandle(thread_);
    thread_ = nullptr;
  }
}

void CUpdatePage::Finish() {
  CloseThread();
  EnableButtons(true);
  completed_ = true;
  EndDialog(window_, IDC_PAGE_NEXT);
}

bool CUpdatePage::OnOwnError(WPARAM, DWORD, std::u16string*) { return false; }

bool CUpdatePage::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_UPDATE_STATUS) {
    OnStatus(w, l);
    if (w == STATUS_COMPLETED) Finish();
    return true;
  }
  if (message == WM_UPDATE_INFO) {
    OnInfo(w, l);
    return true;
  }
  if (message != WM_UPDATE_ERROR) return false;
  if (w == UPDATE_EXCEPTION) {
    // The worker's exception, handed over with its chain.
    auto* chain = reinterpret_cast<Exception*>(l);
    CloseThread();
    SetText(IDC_PAGE_ERROR, chain->Text());
    ShowIdChainBox(1562, chain);
    FreeChain(chain);
    EnableButtons(true);
    return true;
  }
  DWORD code = DWORD(l);
  std::u16string text;
  if (UINT id = ErrorStringId(code)) {
    if (!LoadTextById(id, &text)) text = u"Error.";
  } else {
    WCHAR line[1024];
    std::u16string format;
    if (!LoadTextById(105, &format)) format = u"Error: 0x%X - %s";
    wsprintfW(line, format.c_str(), code, SystemText(code).c_str());
    text = line;
  }
  if (OnOwnError(w, code, &text)) return true;
  CloseThread();
  SetText(IDC_PAGE_ERROR, text);
  ShowTextBox(text);
  EnableButtons(true);
  return true;
}

void CPageSoftwareUpdate::OnStart() {
  SetText(IDC_PAGE_FILE, u"");
  CUpdatePage::OnStart();
}

void CPageSoftwareUpdate::StartRun() {
  if (!files_) files_ = BuildFileList();
  if (!StartSoftwareUpdate(window_, flasherDll_.get(), files_.get(), cancel_, &thread_, &threadId_)) {
    RaiseError(GetLastError());
  }
}

void CPageSoftwareUpdate::OnStatus(WPARAM status, LPARAM count) {
  Show(IDC_PAGE_STATUS, true);
  if (status != lastStatus_) SetText(IDC_PAGE_STATUS, String(StatusStringId(DWORD(status))));
  lastStatus_ = status;
  Show(IDC_PAGE_FILE_LABEL, false);
  Show(IDC_PAGE_FILE, false);
  if (status != STATUS_COPYING || count <= 0) return;
  Show(IDC_PAGE_COUNT, true);
  WCHAR text[32];
  if (total_ > 0) {
    wsprintfW(text, u"%d/%d", int(count), int(total_));
    Show(IDC_PAGE_PROGRESS, true);
    SendDlgItemMessageW(window_, IDC_PAGE_PROGRESS, PBM_SETPOS, WPARAM(count), 0);
  } else {
    wsprintfW(text, u"%d", int(count));
  }
  SetText(IDC_PAGE_COUNT, text);
}

void CPageSoftwareUpdate::OnInfo(WPARAM kind, LPARAM value) {
  if (kind == INFO_AC) LogLine(u"AC line status: %s.", value == 1 ? u"on" : u"off");
  if (kind == INFO_SYNC) LogLine(u"ActiveSync: %s.", value == 1 ? u"on" : u"off");
  if (kind == INFO_DEVICE_PATH) {
    Show(IDC_PAGE_STATUS, false);
    Show(IDC_PAGE_FILE_LABEL, true);
    Show(IDC_PAGE_FILE, true);
    SetText(IDC_PAGE_FILE, reinterpret_cast<const WCHAR*>(value));
  }
  if (kind == INFO_FILE_COUNT) {
    total_ = value;
    SendDlgItemMessageW(window_, IDC_PAGE_PROGRESS, PBM_SETRANGE32, 0, value);
  }
}

void CPageFirmwareUpdate::StartRun() {
  program_ = LoadCarried(133);
  preloader_ = LoadCarried(134);
  firmware_ = LoadCarried(135);
  ResetEvent(cancel_);
  const std::string folder = AnsiOf(String(136));
  const UINT names[3] = {137, 139, 140};
  for (int i = 0; i < 3; ++i) paths_[i] = folder + "\\" + AnsiOf(String(names[i]));
  if (!StartFirmwareUpdate(window_, paths_[0].c_str(), paths_[1].c_str(), paths_[2].c_str(), flasherDll_.get(),
                           program_.get(), preloader_.get(), firmware_.get(), cancel_, &thread_, &threadId_,
                           sheet_->Resources())) {
    RaiseError(GetLastError());
  }
}

void CPageFirmwareUpdate::OnStatus(WPARAM status, LPARAM count) {
  Show(IDC_PAGE_STATUS, true);
  if (status != lastStatus_ || status == STATUS_CONNECTING) {
    std::u16string text = String(StatusStringId(DWORD(status)));
    SetText(IDC_PAGE_STATUS, text);
    LogLine(u"%s", text.c_str());
  }
  lastStatus_ = status;
  if (status == STATUS_COMPLETED) cleanUp_ = false;
  if (status == STATUS_BLOCK) {
    if (count > 0) Show(IDC_PAGE_COUNT, true);
    SendDlgItemMessageW(window_, IDC_PAGE_PROGRESS, PBM_SETPOS, WPARAM(count), 0);
  }
}

void CPageFirmwareUpdate::OnInfo(WPARAM kind, LPARAM value) {
  if (kind == INFO_AC) LogLine(u"AC line status: %s.", value == 1 ? u"on" : u"off");
  if (kind == INFO_SYNC) LogLine(u"ActiveSync: %s.", value == 1 ? u"on" : u"off");
  if (kind == INFO_RANGE) SendDlgItemMessageW(window_, IDC_PAGE_PROGRESS, PBM_SETRANGE32, 0, value);
}

bool CPageFirmwareUpdate::OnOwnError(WPARAM extra, DWORD code, std::u16string* text) {
  if (code == UPDATE_E_NO_PORT) cleanUp_ = true;
  if (code == UPDATE_E_STORAGE) {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%4.1f", double(extra) / 1048576.0);
    size_t at = text->find(u"%4.1f");
    if (at != std::u16string::npos) text->replace(at, 5, std::u16string(megabytes, megabytes + std::strlen(megabytes)));
  }
  if (code == UPDATE_E_LINK_LOST_FLASHING) {
    // The flasher may have finished on the handheld: Yes counts the run as
    // completed; either way nothing more is shown.
    if (MessageBoxW(window_, text->c_str(), ProgramTitle().c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      PostMessageW(window_, WM_UPDATE_STATUS, STATUS_COMPLETED, 0);
    } else {
      CloseThread();
      EnableButtons(true);
    }
    return true;
  }
  return false;
}

void CPageFirmwareUpdate::OnCancel() {
  if (cleanUp_) {
    WaitCursor wait;
    try {
      CallWithHelper([] {
        RemoteCleanUp();
        return true;
      });
      cleanUp_ = false;
    } catch (...) {
      Exception* chain = WrapHandled(1554);
      ShowIdChainBox(1554, chain->Cause());
      FreeChain(chain);
    }
  }
  CancelFirmware(window_, software_, String(107));
}
