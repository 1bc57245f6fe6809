#include <cstdlib>

#include "Exceptions.h"
#include "Holders.h"
#include "Log.h"
#include "Messages.h"
#include "PackageCheck.h"
#include "PageLayout.h"
#include "Wizard.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/messagebox.h"
#include "win32/strings.h"

namespace {

// An exception that left a page's handler: the page ends, and the sheet
// throws it on as 1550.
Exception* escaped = nullptr;
constexpr INT_PTR kPageEscaped = -7;

}  // namespace

CWizardSheet::CWizardSheet(HINSTANCE resources) : resources_(resources) {}

CWizardSheet::~CWizardSheet() {
  if (log_) DestroyWindow(log_);
}

void CWizardSheet::AddPage(CWizardPage* page) {
  if (!page) {
    Exception* e = MakeIdException(1556);
    if (e->Owned()) e->SetCause(MakeSystemErrorException(ERROR_INVALID_PARAMETER));
    throw e;
  }
  if (!pages_.empty()) {
    pages_.back()->next = page;
    page->previous = pages_.back();
  }
  pages_.push_back(page);
}

void CWizardSheet::ToggleLog() {
  logVisible_ = !logVisible_;
  if (log_) ShowWindow(log_, logVisible_ ? SW_SHOW : SW_HIDE);
}

INT_PTR CWizardSheet::Run() {
  try {
    if (pages_.empty()) RaiseText(u"Internal error: PropertySheet has not got PropertyPages.");
    log_ = CDlgLog::Create(resources_, nullptr);
    if (!log_) RaiseId(1563);
    RECT place{}, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(log_, &place);
    SetWindowPos(log_, nullptr, screen.right - (place.right - place.left), 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (LPCWSTR version = desktop::GetVersionText()) {
      LogLine(u"Installer version: %s.", version);
    } else {
      LogLine(u"Cannot get version info: 0x%x.", GetLastError());
    }
    size_t at = 0;
    for (;;) {
      current_ = pages_[at];
      ShowWindow(log_, SW_HIDE);
      INT_PTR result = current_->DoModal();
      if (result == kPageEscaped) {
        Exception* e = escaped;
        escaped = nullptr;
        throw e;
      }
      if (result == IDOK || result == IDC_PAGE_NEXT) {
        if (++at == pages_.size()) return IDOK;
      } else if (result == IDCANCEL) {
        return IDCANCEL;
      } else if (result == kPageToLast) {
        at = pages_.size() - 1;
      } else if (result == IDC_PAGE_BACK) {
        if (at > 0) --at;
      } else {
        LogLine(u"Unexpected return value from property page: 0x%x.", unsigned(result));
        return IDCANCEL;
      }
    }
  } catch (...) {
    throw WrapHandled(1550);
  }
}

CWizardPage::CWizardPage(CWizardSheet* sheet, UINT dialog) : sheet_(sheet), dialog_(dialog) { sheet->AddPage(this); }

INT_PTR CWizardPage::DoModal() {
  return DialogBoxParamW(sheet_->Resources(), MAKEINTRESOURCEW(dialog_), nullptr, Procedure,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CWizardPage::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* page = reinterpret_cast<CWizardPage*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    page = reinterpret_cast<CWizardPage*>(l);
    SetWindowLongPtrW(window, DWLP_USER, l);
    page->window_ = window;
  }
  if (!page) return FALSE;
  try {
    switch (message) {
      case WM_INITDIALOG:
        page->Start();
        return TRUE;
      case WM_COMMAND:
        switch (LOWORD(w)) {
          case IDC_PAGE_BACK:
            page->OnBack();
            return TRUE;
          case IDC_PAGE_NEXT:
            page->OnNext();
            return TRUE;
          case IDCANCEL:
            page->OnCancel();
            return TRUE;
          case IDC_PAGE_INITIALIZE:
          case IDC_PAGE_RUN: {
            WaitCursor wait;
            page->Run();
            return TRUE;
          }
        }
        break;
      case WM_LBUTTONDOWN:
        page->OnLeftButton(w, l);
        return TRUE;
      default:
        if (message != 0 && message == page->sheet_->InstanceMessage()) {
          page->BringToFront();
          return TRUE;
        }
        return page->OnMessage(message, w, l) ? TRUE : FALSE;
    }
  } catch (...) {
    FreeChain(escaped);
    escaped = TakeHandled();
    EndDialog(window, kPageEscaped);
    return TRUE;
  }
  return FALSE;
}

void CWizardPage::Start() {
  SetMessageOwner(window_);
  SetWindowTextW(window_, ProgramTitle().c_str());
  if (HWND log = sheet_->LogWindow()) ShowWindow(log, sheet_->LogVisible() ? SW_SHOW : SW_HIDE);
  AttachHeaderBitmap(window_, sheet_->Resources());
  LayOutPage(window_, dialog_);
  OnStart();
}

bool CWizardPage::OnMessage(UINT, WPARAM, LPARAM) { return false; }

void CWizardPage::Complete() {
  completed_ = true;
  if (sheet_->Automatic()) PostMessageW(window_, WM_COMMAND, IDC_PAGE_NEXT, 0);
}

void CWizardPage::EnableButtons(bool enable) {
  for (int id : {IDC_PAGE_BACK, IDC_PAGE_NEXT, IDCANCEL}) EnableWindow(GetDlgItem(window_, id), enable);
}

void CWizardPage::SetText(int id, const std::u16string& text) { SetDlgItemTextW(window_, id, text.c_str()); }

void CWizardPage::Show(int id, bool show) { ShowWindow(GetDlgItem(window_, id), show ? SW_SHOW : SW_HIDE); }

std::u16string CWizardPage::String(UINT id) const {
  std::u16string text;
  LoadTextById(id, &text);
  return text;
}

bool CWizardPage::Ask(UINT id) const {
  return MessageBoxW(window_, String(id).c_str(), ProgramTitle().c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The hidden log switch: L, O and G held with the left button toggles the
// log; a plain click near the page's mid-height toggles it too.
void CWizardPage::OnLeftButton(WPARAM flags, LPARAM at) {
  if (GetKeyState('L') < 0 && GetKeyState('O') < 0 && GetKeyState('G') < 0 && flags == MK_LBUTTON) {
    sheet_->ToggleLog();
  }
  RECT page{};
  GetWindowRect(window_, &page);
  int y = GET_Y_LPARAM(at);
  if (flags < 4 && std::abs(y - (page.bottom - page.top) / 2) < 30) sheet_->ToggleLog();
}

void CWizardPage::BringToFront() {
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window_);
  SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CancelFirmware(HWND page, bool software, const std::u16string& question) {
  if (!software) {
    EndDialog(page, IDCANCEL);
    return;
  }
  if (MessageBoxW(page, question.c_str(), ProgramTitle().c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
      IDYES) {
    EndDialog(page, kPageToLast);
  }
}
