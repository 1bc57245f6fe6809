// Dialog data exchange.
#include "afx/DataExchange.h"

#include <vector>

#include "afx/CWnd.h"
#include "win32/strings.h"

// Moves values between a dialog's controls and variables: with m_bSaveAndValidate true the control
// is read, otherwise it is filled. A DDX function first prepares its control, which records it as
// the last one used. A DDV check has no control id and relies on that record, so it must directly
// follow the DDX call for the same control. When a value is refused, a message is shown, and Fail
// moves the focus to the recorded control and throws CUserException.
HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  m_hWndLastControl = control;
  m_bEditLastControl = false;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  // Must come after PrepareCtrl, which clears the flag.
  m_bEditLastControl = true;
  return control;
}

// Does not return. The focus moves only when saving; for edit controls the whole text is selected
// too (0 to -1), so that typing replaces it.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw CUserException();
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // A control object that already has a window is left alone, so repeated exchanges in either
  // direction do not subclass twice.
  if (control.m_hWnd) return;
  HWND window = exchange->PrepareCtrl(id);
  if (!window || !control.SubclassWindow(window)) exchange->Fail();
}

namespace {

CString textOf(HWND control) {
  int length = GetWindowTextLengthW(control);
  // One more element than the length, for the terminator that GetWindowTextW writes.
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  int got = GetWindowTextW(control, buffer.data(), length + 1);
  return CString(buffer.data(), got);
}

// A whole signed or unsigned number, with spaces around it allowed.
bool parseNumber(const CString& text, bool allowSign, long long& value) {
  CString trimmed = text;
  trimmed.Trim();
  const std::u16string& s = trimmed.str();
  size_t i = 0;
  bool negative = false;
  if (allowSign && i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  // Catches an empty text as well as a lone sign.
  if (i == s.size()) return false;
  long long result = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    result = result * 10 + (s[i] - u'0');
    // Checking after each digit keeps result far from overflowing a long long, however long the
    // text is. 4294967295 passes and 4294967296 is refused; the int version of DDX_Text narrows
    // the range further.
    if (result > 0xFFFFFFFFLL) return false;
  }
  value = negative ? -result : result;
  return true;
}

// Leaves by the exception from Fail, so the callers' assignments after it never see a refused
// number and the variable keeps its old value.
void refuseNumber(CDataExchange* exchange) {
  MessageBoxW(exchange->m_pDlgWnd->m_hWnd, u"Please enter a number.", AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
  exchange->Fail();
}

}  // namespace

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
  HWND control = exchange->PrepareEditCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    value = textOf(control);
  } else {
    SetWindowTextW(control, value);
  }
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
  HWND control = exchange->PrepareEditCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    long long number = 0;
    if (!parseNumber(textOf(control), true, number) || number < INT32_MIN || number > INT32_MAX) {
      refuseNumber(exchange);
    }
    value = static_cast<int>(number);
  } else {
    CString text;
    text.Format(u"%d", value);
    SetWindowTextW(control, text);
  }
}

void DDX_Text(CDataExchange* exchange, int id, UINT& value) {
  HWND control = exchange->PrepareEditCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    long long number = 0;
    // No sign is allowed here, so both -1 and +1 are refused. parseNumber's upper limit is already
    // the largest UINT.
    if (!parseNumber(textOf(control), false, number)) refuseNumber(exchange);
    value = static_cast<UINT>(number);
  } else {
    CString text;
    text.Format(u"%u", value);
    SetWindowTextW(control, text);
  }
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND control = exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    // The value is the button's check state, so a three-state box can give 2 (BST_INDETERMINATE)
    // besides 0 and 1.
    value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

namespace {
bool isRadioButton(HWND control) {
  auto type = static_cast<UINT>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
}  // namespace

void DDX_Radio(CDataExchange* exchange, int id, int& value) {
  HWND first = exchange->PrepareCtrl(id);
  if (!first) return;
  // Stays -1 if no button in the group is checked. When filling, a value of -1 matches no index
  // and clears them all.
  if (exchange->m_bSaveAndValidate) value = -1;
  // The group: the radio buttons with the ids that follow the first one, up
  // to a control that starts another group. Disabled and hidden buttons
  // count too, so that an index means the same button whatever its state.
  HWND dialog = exchange->m_pDlgWnd->m_hWnd;
  int index = 0;
  for (HWND control = first; control && isRadioButton(control);
       control = GetDlgItem(dialog, id + index)) {
    // The first button may carry WS_GROUP itself, so the test starts with the second. With radio
    // buttons 100 to 103 and WS_GROUP on 100 and 103, the indexes 0 to 2 stand for 100 to 102.
    if (index > 0 && (GetWindowLongW(control, GWL_STYLE) & WS_GROUP)) break;
    if (exchange->m_bSaveAndValidate) {
      if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& index) {
  HWND control = exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    // No selection reads as -1 (LB_ERR), and sending -1 back clears the selection.
    index = static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
  } else {
    SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index) {
  HWND control = exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  } else {
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

// Checks only while saving. The variable already holds the long text by then, as DDX_Text has
// stored it.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count) {
  if (exchange->m_bSaveAndValidate && value.GetLength() > count) {
    CString message;
    message.Format(u"Enter no more than %d characters.", count);
    MessageBoxW(exchange->m_pDlgWnd->m_hWnd, message, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    exchange->Fail();
  }
}

// Both limits are allowed values: with 1 and 10, the numbers 1 and 10 pass while 0 and 11 are
// refused.
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum) {
  if (exchange->m_bSaveAndValidate && (value < minimum || value > maximum)) {
    CString message;
    message.Format(u"Enter a number between %d and %d.", minimum, maximum);
    MessageBoxW(exchange->m_pDlgWnd->m_hWnd, message, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    exchange->Fail();
  }
}
