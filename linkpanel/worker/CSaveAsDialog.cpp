#include "CSaveAsDialog.h"

#include "Folders.h"
#include "SaveAsPath.h"
#include "win32/aygshell.h"
#include "win32/files.h"
#include "win32/messagebox.h"

namespace {

// A borderless pop-up.
constexpr DWORD kSaveAsStyle = 0x90010000u;

}  // namespace

BEGIN_MESSAGE_MAP(CSaveAsDialog, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSaveAsDialog::CSaveAsDialog(CWnd* parent) : CDialog(kSaveAsDialog, parent), folder_(GetFolderPath(FOLDER_PROGRAM)) {}

BOOL CSaveAsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(kSaveAsStyle));
  SetWindowLongW(m_hWnd, GWL_EXSTYLE, 0);
  SetDlgItemText(kSaveAsFolder, folder_.c_str());
  SendDlgItemMessageW(m_hWnd, kSaveAsName, EM_LIMITTEXT, saveAsNameLimit(folder_), 0);
  SHSipPreference(m_hWnd, SIP_UP);
  return TRUE;
}

void CSaveAsDialog::OnDestroy() {
  SHSipPreference(m_hWnd, SIP_DOWN);
  CDialog::OnDestroy();
}

void CSaveAsDialog::OnOK() {
  CString name;
  GetDlgItemText(kSaveAsName, name);
  const std::u16string path = saveAsPath(folder_, static_cast<LPCWSTR>(name));
  auto ask = [this](UINT textId, UINT buttons) {
    CString text, caption;
    text.LoadString(textId);
    GetWindowText(caption);
    return MessageBoxW(m_hWnd, text, caption, buttons);
  };
  if (path.empty()) {
    ask(kSaveAsInvalidName, MB_OK | MB_ICONSTOP);
    GetDlgItem(kSaveAsName)->SetFocus();
    return;
  }
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
      ask(kSaveAsReplaceQuestion, MB_YESNO | MB_ICONQUESTION) == IDNO) {
    GetDlgItem(kSaveAsName)->SetFocus();
    return;
  }
  path_ = path;
  EndDialog(IDOK);
}
