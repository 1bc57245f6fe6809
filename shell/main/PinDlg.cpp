/*
 * Collects the code from the keypad and hands it to the device. OnInitDialog() attaches the keys
 * and SetMode() sets up the fields for PIN or PUK; typed characters reach the focused field
 * directly, and commands come through OnCommand(). Submit() checks the input before the library
 * sees it.
 */
#include "PinDlg.h"

#include "Device.h"
#include "Io.h"
#include "PhoneStateIds.h"
#include "PhoneStateRules.h"
#include "PhoneStateWnd.h"
#include "afx/CString.h"
#include "win32/sound.h"

namespace {

constexpr int kPinMode = 13;
constexpr int kPukMode = 14;

struct KeyOfPad {
  UINT id;
  WORD keyCode;
  UINT icon = 0;
  UINT pressedIcon = 0;
};

// Digits, '*' and '#' type their captions; DEL types a backspace; OK, the
// cancel key and SOS are commands.
constexpr KeyOfPad kKeys[] = {
    {IDC_KEY_1, 1},   {IDC_KEY_2, 1},   {IDC_KEY_3, 1},    {IDC_KEY_4, 1},    {IDC_KEY_5, 1},
    {IDC_KEY_6, 1},   {IDC_KEY_7, 1},   {IDC_KEY_8, 1},    {IDC_KEY_9, 1},    {IDC_KEY_0, 1},
    {IDC_KEY_STAR, 1}, {IDC_KEY_HASH, 1}, {IDC_KEY_DEL, 8, IDI_DELETE, IDI_DELETE_PRESSED},
    {IDC_KEY_OK, 0},  {IDC_KEY_CANCEL, 0, IDI_CANCEL, IDI_CANCEL_PRESSED}, {IDC_KEY_SOS, 0},
};

CString itemText(const CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

void warn() { MessageBeep(MB_ICONEXCLAMATION); }

}  // namespace

CPinDlg::CPinDlg(CPhoneStateWnd* host, int mode) : CPhoneStateDialog(IDD_PIN, IDC_PIN_CAPTION, host), m_mode(mode) {}

BOOL CPinDlg::OnInitDialog() {
  CPhoneStateDialog::OnInitDialog();
  for (const KeyOfPad& key : kKeys) {
    AttachKey(key.id, key.icon ? std::make_unique<CImageButton>(key.icon, key.pressedIcon, key.keyCode)
                               : std::make_unique<CImageButton>(key.keyCode));
  }
  SetMode(m_mode);
  // FALSE keeps the focus that SetMode() put on the code field; TRUE would let the dialog manager
  // set it to its default control.
  return FALSE;
}

void CPinDlg::SetMode(int mode) {
  m_mode = mode;
  const int show = mode == kPukMode ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_NEW_PIN, IDC_CONFIRM_PIN, IDC_NEW_PIN_LABEL, IDC_CONFIRM_LABEL}) {
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show);
  }
  SetItemText(IDC_PIN_TITLE, mode == kPukMode ? IDS_SIM_PUK : IDS_SIM_PIN);
  // Clears all three fields in either mode, so that nothing typed for a PIN is left when the PUK
  // is asked for.
  for (int id : {IDC_PIN, IDC_NEW_PIN, IDC_CONFIRM_PIN}) SetDlgItemTextW(m_hWnd, id, u"");
  FocusCode();
}

void CPinDlg::FocusCode() {
  if (CWnd* code = GetDlgItem(IDC_PIN)) code->SetFocus();
}

BOOL CPinDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDC_KEY_OK: Submit(); return TRUE;
    case IDCANCEL:
    case IDC_KEY_CANCEL: Cancel(); return TRUE;
    // This retires the dialog while its own key's click is still being handled; the object lives
    // on until the message loop is idle.
    case IDC_KEY_SOS: Host()->ShowEmergency(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CPinDlg::Submit() {
  const CString code = itemText(*this, IDC_PIN);
  // A bad code only beeps and stays in the field for correction.
  if (!IsAcceptableSimCode(code)) return warn();
  GSM::Result result;
  if (m_mode == kPukMode) {
    const CString newPin = itemText(*this, IDC_NEW_PIN);
    if (!IsAcceptableSimCode(newPin)) return warn();
    if (newPin != itemText(*this, IDC_CONFIRM_PIN)) {
      CString text;
      text.LoadString(IDS_PIN_MISMATCH);
      GSM::Io::showErrorMessage(static_cast<const WCHAR*>(text));
      return;
    }
    result = GSM::device.enterPuk(code, newPin);
  } else {
    result = GSM::device.enterPin(code);
  }
  // The status change may already have replaced this dialog, so only the local result is used
  // here.
  if (!result.isOk()) GSM::Io::showErrorMessage(result);
}

void CPinDlg::Cancel() { GSM::device.clearState(); }
