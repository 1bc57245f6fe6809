#include "SimToolkitDlg.h"

#include <algorithm>
#include <memory>

#include "Io.h"
#include "PhoneWindow.h"
#include "ToolkitIds.h"
#include "ToolkitInput.h"
#include "VoiceApp.h"
#include "VoiceIds.h"
#include "afx/ModuleState.h"
#include "win32/aygshell.h"
#include "win32/commctrl.h"
#include "win32/sound.h"

namespace {

constexpr int kMargin = 4;
// A menu's items stand this far right of its title.
constexpr int kItemIndent = 25;
// Below the prompt of a visible input stays room for the input itself.
constexpr int kInputRoom = 25;
// The hidden input lies in this part of the dialog only.
constexpr int kHiddenInputBottom = 170;
constexpr int kHiddenInputRightMargin = 8;

enum Kind { kText = 1, kMenu = 2, kInput = 3 };

// The answer buttons of the menu bar, by answer code.
constexpr UINT kAnswerButtons[] = {ID_TOOLKIT_OK,  ID_TOOLKIT_BACK,   ID_TOOLKIT_HELP,  ID_TOOLKIT_YES,
                                   ID_TOOLKIT_NO,  ID_TOOLKIT_ACCEPT, ID_TOOLKIT_REJECT};

GSM::SimToolkit& Toolkit() { return *GSM::simToolkit; }

void Show(CWnd& control, bool show) { control.ShowWindow(show ? SW_SHOW : SW_HIDE); }
bool IsShown(const CWnd& control) { return (control.GetStyle() & WS_VISIBLE) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CSimToolkitDlg, CFullScreenDialog)
  ON_WM_SIZE()
  ON_COMMAND(ID_TOOLKIT_OK, OnOk)
  ON_COMMAND(ID_TOOLKIT_BACK, OnBack)
  ON_COMMAND(ID_TOOLKIT_HELP, OnHelp)
  ON_COMMAND(ID_TOOLKIT_YES, OnYes)
  ON_COMMAND(ID_TOOLKIT_NO, OnNo)
  ON_COMMAND(ID_TOOLKIT_ACCEPT, OnAccept)
  ON_COMMAND(ID_TOOLKIT_REJECT, OnReject)
  ON_EN_CHANGE(IDC_TOOLKIT_TEXT, OnTextChanged)
  ON_EN_CHANGE(IDC_TOOLKIT_HIDDEN_INPUT, OnHiddenInputChanged)
  ON_NOTIFY(NM_CLICK, IDC_TOOLKIT_ITEMS, OnItemClick)
  ON_NOTIFY(LVN_KEYDOWN, IDC_TOOLKIT_ITEMS, OnItemKeyDown)
  ON_WM_CHAR()
  ON_MESSAGE(WM_TOOLKIT_ITEM_HELP, OnItemHelp)
  ON_MESSAGE(WM_VIEW_ACTIVATED, OnViewActivated)
END_MESSAGE_MAP()

CSimToolkitDlg::CSimToolkitDlg(CPhoneWindow* phone) : CFullScreenDialog(IDD_SIM_TOOLKIT, phone), m_pPhone(phone) {}

CSimToolkitDlg::~CSimToolkitDlg() {
  *m_alive = false;
  if (m_hWnd) DestroyWindow();
  m_systemFont.Detach();
}

BOOL CSimToolkitDlg::CreateView() { return Create(IDD_SIM_TOOLKIT, m_pPhone); }

BOOL CSimToolkitDlg::OnInitDialog() {
  CFullScreenDialog::OnInitDialog();
  m_hiddenInput.SubclassDlgItem(IDC_TOOLKIT_HIDDEN_INPUT, this);
  m_text.SubclassDlgItem(IDC_TOOLKIT_TEXT, this);
  m_title.SubclassDlgItem(IDC_TOOLKIT_TITLE, this);
  m_items.SubclassDlgItem(IDC_TOOLKIT_ITEMS, this);
  m_systemFont.Attach(GetStockObject(SYSTEM_FONT));
  LOGFONTW large{};
  m_systemFont.GetLogFont(&large);
  large.lfHeight += large.lfHeight / 4;
  m_largeFont.CreateFontIndirect(&large);
  m_items.SetFont(&m_largeFont, TRUE);
  m_items.InsertColumn(0, u"");
  m_items.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The library reaches a handler that registered during an event only at
  // the next one: the dialog shows the command that made it at once.
  Fill();
  return FALSE;
}

int CSimToolkitDlg::Kind() const { return GSM::simToolkit ? Toolkit().getCommandKind() : 0; }

void CSimToolkitDlg::eventSimToolkit() {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  Fill();
}

void CSimToolkitDlg::eventSimToolkitFailure(const GSM::Result& result) {
  if (!m_hWnd) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (GetForegroundWindow() == m_pPhone) GSM::Io::showErrorMessage(result);
}

void CSimToolkitDlg::Fill() {
  if (!GSM::simToolkit) return;
  for (CWnd* control : {static_cast<CWnd*>(&m_title), static_cast<CWnd*>(&m_text),
                        static_cast<CWnd*>(&m_hiddenInput), static_cast<CWnd*>(&m_items)}) {
    Show(*control, false);
  }
  const int kind = Kind();
  m_filtering = true;
  switch (kind) {
    case kText:
      m_text.SetText(Toolkit().getText(), true, &m_largeFont);
      Show(m_text, true);
      break;
    case kMenu: {
      GSM::SimToolkitMenu* menu = Toolkit().getMenu();
      m_title.SetText(menu ? menu->getTitle() : nullptr, true, &m_largeFont);
      m_items.DeleteAllItems();
      const int count = menu ? menu->getSize() : 0;
      m_items.SetItemCount(count);
      for (int i = 0; i < count; ++i) {
        LPCWSTR item = menu->getItemText(i);
        m_items.InsertItem(i, item ? item : u"");
      }
      Show(m_title, true);
      Show(m_items, true);
      break;
    }
    case kInput:
      m_title.SetText(Toolkit().getText(), true, &m_systemFont);
      if (Toolkit().isHiddenInput()) {
        m_hiddenInput.SendMessage(EM_EMPTYUNDOBUFFER);
        m_hiddenInput.SetWindowText(u"");
        Show(m_hiddenInput, true);
      } else {
        m_text.SendMessage(EM_EMPTYUNDOBUFFER);
        m_text.SetText(Toolkit().getDefaultText(), false, &m_systemFont);
        m_text.SetSel(0, -1);
        m_text.SendMessage(EM_SCROLLCARET);
        Show(m_text, true);
      }
      Show(m_title, true);
      break;
    default:
      break;
  }
  m_filtering = false;
  Relayout();
  UpdateMenuBar();
  EnableWindow(TRUE);
  TakeFocus();
  SHSipPreference(m_pPhone->m_hWnd, Toolkit().isValidInputChar(u'0') ? SIP_UP : SIP_DOWN);
}

void CSimToolkitDlg::TakeFocus() {
  if (IsShown(m_items)) {
    m_items.SetFocus();
  } else if (IsShown(m_hiddenInput)) {
    m_hiddenInput.SetFocus();
  } else if (Kind() == kInput) {
    m_text.SetFocus();
  } else {
    // Typed characters reach the dialog.
    SetFocus();
  }
}

// The phone window activated again (a message box over it gone) takes the
// keyboard itself: the screen takes it back, so that typing goes on where it
// was.
LRESULT CSimToolkitDlg::OnViewActivated(WPARAM, LPARAM) {
  TakeFocus();
  return 0;
}

void CSimToolkitDlg::UpdateMenuBar() {
  const GSM::SimToolkitAnswer* answers = GSM::simToolkit ? Toolkit().getAnswers() : nullptr;
  if (!answers) {
    m_pPhone->SetMenuBar(0, 0);
    return;
  }
  m_pPhone->SetMenuBar(IDM_TOOLKIT_BAR, 0);
  for (const GSM::SimToolkitAnswer* answer = answers; *answer != GSM::cEnd; ++answer) {
    if (*answer >= 0 && *answer < static_cast<int>(std::size(kAnswerButtons))) {
      m_pPhone->HideMenuButton(kAnswerButtons[*answer], false);
    }
  }
}

void CSimToolkitDlg::OnSize(UINT type, int cx, int cy) {
  CFullScreenDialog::OnSize(type, cx, cy);
  Relayout();
}

void CSimToolkitDlg::Relayout() {
  if (!m_items.m_hWnd) return;
  CRect rect;
  GetClientRect(&rect);
  const int clientBottom = rect.bottom;
  rect.left += kMargin;
  rect.top += kMargin;
  switch (Kind()) {
    case kText:
      m_text.FitToText(CToolkitTextBox::kFitCentred, rect);
      break;
    case kMenu: {
      m_title.FitToText(CToolkitTextBox::kFitTop, rect);
      m_items.MoveWindow(rect.left + kItemIndent, rect.top, rect.right - rect.left - kItemIndent,
                         rect.bottom - rect.top, TRUE);
      CRect list;
      m_items.GetClientRect(&list);
      int width = list.Width();
      if (m_items.GetStyle() & WS_VSCROLL) width -= GetSystemMetrics(SM_CXVSCROLL);
      m_items.SetColumnWidth(0, width);
      break;
    }
    case kInput:
      if (Toolkit().isHiddenInput()) {
        rect.left += kMargin;
        rect.right -= kHiddenInputRightMargin;
        rect.bottom = kHiddenInputBottom;
        m_title.FitToText(CToolkitTextBox::kFitThird, rect);
        m_hiddenInput.FitToText(CToolkitTextBox::kFitTop, rect);
      } else {
        rect.bottom -= kInputRoom;
        m_title.FitToText(CToolkitTextBox::kFitTop, rect);
        rect.bottom = clientBottom;
        m_text.FitToText(CToolkitTextBox::kFitFill, rect);
      }
      break;
    default:
      break;
  }
}

void CSimToolkitDlg::OnTextChanged() { FilterInput(m_text); }
void CSimToolkitDlg::OnHiddenInputChanged() { FilterInput(m_hiddenInput); }

void CSimToolkitDlg::FilterInput(CToolkitTextBox& box) {
  if (m_filtering || !GSM::simToolkit) return;
  CString text;
  box.GetWindowText(text);
  int start = 0, end = 0;
  box.GetSel(start, end);
  const std::u16string_view typed(static_cast<LPCWSTR>(text), static_cast<size_t>(text.GetLength()));
  const FilteredInput kept = FilterToolkitInput(typed, static_cast<size_t>(std::max(end, 0)),
                                                [](char16_t c) { return Toolkit().isValidInputChar(c); });
  if (!kept.removed) return;
  MessageBeep(MB_ICONASTERISK);
  m_filtering = true;
  box.SetWindowText(kept.text.c_str());
  m_filtering = false;
  box.SetSel(static_cast<int>(kept.caret), static_cast<int>(kept.caret));
  box.SendMessage(EM_SCROLLCARET);
}

void CSimToolkitDlg::Submit(const GSM::Result& result) {
  if (result.isOk()) return;
  GSM::Io::showErrorMessage(result);
  if (*m_alive && m_hWnd) EnableWindow(TRUE);
}

void CSimToolkitDlg::Answer(GSM::SimToolkitAnswer answer) {
  if (!IsWindowEnabled() || !GSM::simToolkit) return;
  EnableWindow(FALSE);
  // Back from the main menu ends the toolkit at once, and the phone window
  // deletes this dialog before the answer returns.
  const std::shared_ptr<bool> alive = m_alive;
  const GSM::Result result = Toolkit().respond(answer);
  if (!*alive) {
    if (!result.isOk()) GSM::Io::showErrorMessage(result);
    return;
  }
  Submit(result);
}

void CSimToolkitDlg::SelectItem(int index, bool help) {
  if (index < 0 || !IsWindowEnabled() || !GSM::simToolkit) return;
  EnableWindow(FALSE);
  Submit(Toolkit().selectItem(index, help));
}

int CSimToolkitDlg::SelectedItem() const { return m_items.GetNextItem(-1, LVNI_SELECTED); }

void CSimToolkitDlg::OnOk() {
  if (!IsWindowEnabled() || !GSM::simToolkit) return;
  if (Kind() != kInput) {
    Answer(GSM::cOk);
    return;
  }
  CString typed;
  (Toolkit().isHiddenInput() ? m_hiddenInput : m_text).GetWindowText(typed);
  const std::u16string input =
      FlattenToolkitInput(std::u16string_view(static_cast<LPCWSTR>(typed), static_cast<size_t>(typed.GetLength())));
  const int length = static_cast<int>(input.size());
  CString message;
  if (length < Toolkit().getMinLength()) {
    message.Format(LoadText(IDS_TOOLKIT_TOO_SHORT), length, Toolkit().getMinLength());
  } else if (length > Toolkit().getMaxLength()) {
    message.Format(LoadText(IDS_TOOLKIT_TOO_LONG), length, Toolkit().getMaxLength());
  }
  if (!message.IsEmpty()) {
    GSM::Io::showErrorMessage(message);
    return;
  }
  EnableWindow(FALSE);
  Submit(Toolkit().respondText(input.c_str()));
}

void CSimToolkitDlg::OnHelp() {
  if (Kind() == kMenu) {
    SelectItem(SelectedItem(), true);
  } else {
    Answer(GSM::cHelp);
  }
}

void CSimToolkitDlg::OnItemClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  SelectItem(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem, false);
}

void CSimToolkitDlg::OnItemKeyDown(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_RETURN) SelectItem(SelectedItem(), false);
}

LRESULT CSimToolkitDlg::OnItemHelp(WPARAM, LPARAM) {
  SelectItem(SelectedItem(), true);
  return 0;
}

void CSimToolkitDlg::OnChar(UINT ch, UINT, UINT) {
  if (!GSM::simToolkit || !IsWindowEnabled()) return;
  const auto key = static_cast<char16_t>(ch);
  if (!Toolkit().isValidInputChar(key)) return;
  const char16_t one[] = {key, 0};
  EnableWindow(FALSE);
  Submit(Toolkit().respondText(one));
}
