#include "VariableEdit.h"

#include <algorithm>

#include "DateTimePickerDlg.h"
#include "Library.h"
#include "Sms.h"
#include "SmsApp.h"
#include "SmsIds.h"
#include "afx/ModuleState.h"
#include "win32/kernel.h"
#include "win32/menus.h"
#include "win32/sound.h"

bool ComposeEditingFlag = true;
int ContactPickedFlag = 0;

namespace {

constexpr int kMaxMenuText = 256;
constexpr UINT kTemplateEditorControl = 10076;

CString WithoutDelimiters(const CString& field) {
  CString key = field;
  for (WCHAR c : {u'[', u']', u'<', u'>'}) key.Remove(c);
  const int colon = key.Find(u':');
  return colon < 0 ? key : key.Left(colon);
}

}  // namespace

BEGIN_MESSAGE_MAP(CVariableEdit, CEdit)
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CVariableEdit::CVariableEdit() = default;

CVariableEdit::~CVariableEdit() { m_valueMenu.DestroyMenu(); }

CWnd* CVariableEdit::Editor() {
  CWnd* parent = GetParent();
  CWnd* editor = parent ? parent->GetDlgItem(ComposeEditingFlag ? IDC_MESSAGE_TEXT : kTemplateEditorControl) : nullptr;
  return editor ? editor : this;
}

CString CVariableEdit::EditorText() {
  CString text;
  Editor()->GetWindowText(text);
  return text;
}

void CVariableEdit::EditorSelection(int& start, int& end) {
  DWORD startAt = 0, endAt = 0;
  Editor()->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&startAt), reinterpret_cast<LPARAM>(&endAt));
  start = static_cast<int>(startAt);
  end = static_cast<int>(endAt);
}

void CVariableEdit::SetEditorText(const CString& text) { Editor()->SetWindowText(text); }

void CVariableEdit::CaretTo(int position) {
  Editor()->SendMessage(EM_SETSEL, static_cast<WPARAM>(position), position);
  Editor()->SendMessage(EM_SCROLLCARET);
}

void CVariableEdit::CaretToEnd() {
  const int length = EditorText().GetLength();
  CaretTo(length);
  m_caretPosition = length;
}

void CVariableEdit::InsertTemplate(const CString& name) {
  int start = 0, end = 0;
  EditorSelection(start, end);
  m_caretPosition = start;
  const CString text = EditorText();
  bool converted = false;
  const CString body = ConvertTemplateBody(TheSmsApp().Store().TemplateBody(name), TheSmsApp().Store(), &converted);
  if (converted) m_contactPicked = false;
  const int at = std::min(std::max(m_caretPosition, 0), text.GetLength());
  SetEditorText(text.Left(at) + body + text.Mid(at));
  m_caretPosition = 0;
}

CString CVariableEdit::FindVariable(const CString& key) {
  const TemplateStore& store = TheSmsApp().Store();
  auto lists = [&](const CString& variable) {
    for (const CString& value : store.VariableValues(variable)) {
      if (value == key) return true;
    }
    return false;
  };
  CString found;
  for (UINT id = IDS_VARIABLE_FIRST; id <= IDS_VARIABLE_TIME && found.IsEmpty(); ++id) {
    const CString name = LoadSmsString(id);
    if (name == key || lists(name)) found = name;
  }
  if (found.IsEmpty()) {
    for (const CString& name : store.ReadList(TemplateStore::kUserAdded)) {
      if (lists(name)) {
        found = name;
        break;
      }
    }
  }
  if (found.IsEmpty() && key.Find(u':') >= 0) {
    const CString prefix = key.Left(key.Find(u':'));
    for (UINT id : {IDS_VARIABLE_SENDER, IDS_VARIABLE_CONTACT, IDS_VARIABLE_RECIPIENT}) {
      if (prefix == LoadSmsString(id)) found = prefix;
    }
    if (found == LoadSmsString(IDS_VARIABLE_CONTACT)) m_fieldValue = key.Mid(key.Find(u':') + 1);
    m_fieldName = found;
  }
  m_variableName = found;
  return found;
}

bool CVariableEdit::CheckSelectionBalance(int start, int end, const CString& text) {
  const CString selected = text.Mid(start, end - start);
  auto count = [&](WCHAR c) {
    int n = 0;
    for (int i = 0; i < selected.GetLength(); ++i) n += selected[i] == c;
    return n;
  };
  if (count(u'[') != count(u']') || count(u'<') != count(u'>')) {
    CaretToEnd();
    return false;
  }
  return true;
}

void CVariableEdit::FillValueMenu() {
  if (!m_valuePopup) return;
  const std::vector<CString> values = TheSmsApp().Store().VariableValues(m_variableName);
  UINT command = 1;
  for (const CString& value : values) m_valuePopup->AppendMenu(MF_STRING, command++, value);
  if (!ComposeEditingFlag) return;
  const CString contact = LoadSmsString(IDS_VARIABLE_CONTACT);
  if (m_fieldName == contact && m_variableName == contact) {
    m_valuePopup->AppendMenu(MF_SEPARATOR, command++);
    m_valuePopup->AppendMenu(MF_STRING, command++, LoadSmsString(IDS_CHOOSE_FROM_PHONEBOOK));
  } else if (m_variableName == LoadSmsString(IDS_VARIABLE_TIME) || m_variableName == LoadSmsString(IDS_VARIABLE_DATE)) {
    m_valuePopup->AppendMenu(MF_STRING, command++, LoadSmsString(IDS_CHOOSE));
  }
}

void CVariableEdit::CloseValueMenu() {
  m_valueMenu.DestroyMenu();
  m_valuePopup = nullptr;
  m_variableName.Empty();
  CaretToEnd();
}

void CVariableEdit::OnLButtonUp(UINT flags, CPoint point) {
  m_selectionStart = m_openIndex = m_selectionEnd = m_closeIndex = -1;
  EditorSelection(m_selectionStart, m_selectionEnd);
  m_text = EditorText();
  if (m_selectionStart != m_selectionEnd && !CheckSelectionBalance(m_selectionStart, m_selectionEnd, m_text)) return;

  int fieldAt = -1;
  const CString field = FindFieldAt(m_text, m_selectionStart, &fieldAt);
  bool handled = false;
  if (!field.IsEmpty()) {
    m_openIndex = field.Find(u'<') >= 0 ? field.Find(u'<') : field.Find(u'[');
    m_closeIndex = field.Find(u'>') >= 0 ? field.Find(u'>') : field.Find(u']');
    if (m_openIndex >= 0 && m_closeIndex >= 0) {
      if (m_closeIndex < m_openIndex) {
        CaretToEnd();
        return;
      }
      m_selectionStart = fieldAt;
      const CString content = field.Mid(m_openIndex + 1, m_closeIndex - m_openIndex - 1);
      const int colon = content.Find(u':');
      const bool named = field[m_openIndex] == u'[' || colon >= 0;
      m_fieldName = colon >= 0 ? content.Left(colon) : CString();
      m_fieldValue = colon >= 0 ? content.Mid(colon + 1) : CString();
      const CString key = named ? m_fieldName : content;
      m_valueMenu.DestroyMenu();
      m_valueMenu.LoadMenu(IDM_VALUE);
      m_valuePopup = m_valueMenu.GetSubMenu(0);
      FindVariable(key);
      if (m_variableName.IsEmpty()) {
        CloseValueMenu();
        m_fieldName.Empty();
        CEdit::DefWindowProc(WM_LBUTTONUP, flags, static_cast<LPARAM>(MAKELONG(point.x, point.y)));
        return;
      }
      FillValueMenu();
      if (m_valuePopup) {
        m_valuePopup->RemoveMenu(0, MF_BYPOSITION);
        handled = true;
        CPoint screen = point;
        ClientToScreen(&screen);
        const UINT command =
            static_cast<UINT>(m_valuePopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, this));
        if (command == 0) {
          Editor()->SendMessage(EM_SETSEL, static_cast<WPARAM>(-1), -1);
          Editor()->SendMessage(EM_SCROLLCARET);
          m_fieldName.Empty();
          CloseValueMenu();
          CEdit::DefWindowProc(WM_LBUTTONUP, flags, static_cast<LPARAM>(MAKELONG(point.x, point.y)));
          return;
        }
        WCHAR item[kMaxMenuText + 1] = {};
        ::GetMenuStringW(m_valuePopup->m_hMenu, command - 1, item, kMaxMenuText, MF_BYPOSITION);
        const CString chosen(item);
        if (chosen.IsEmpty() || chosen == LoadSmsString(IDS_EMPTY_CHOICE)) {
          CloseValueMenu();
          m_fieldName.Empty();
          CEdit::DefWindowProc(WM_LBUTTONUP, flags, static_cast<LPARAM>(MAKELONG(point.x, point.y)));
          return;
        }
        if (ChooseValue(chosen)) CEdit::DefWindowProc(WM_LBUTTONUP, flags, static_cast<LPARAM>(MAKELONG(point.x, point.y)));
        return;
      }
    }
  }
  (void)handled;
  CEdit::DefWindowProc(WM_LBUTTONUP, flags, static_cast<LPARAM>(MAKELONG(point.x, point.y)));
  m_variableName.Empty();
  m_caretPosition = EditorText().GetLength();
}

bool CVariableEdit::ChooseValue(const CString& chosen) {
  const CString separator = LoadSmsString(IDS_SEPARATOR);
  const CString contact = LoadSmsString(IDS_VARIABLE_CONTACT);
  m_newText = m_text.Left(m_selectionStart);
  if (m_variableName == LoadSmsString(IDS_VARIABLE_TIME) || m_variableName == LoadSmsString(IDS_VARIABLE_DATE)) {
    CString value;
    if (chosen == LoadSmsString(IDS_CHOOSE)) {
      CDateTimePickerDlg picker(m_variableName, &value, nullptr);
      if (picker.DoModal() != IDOK) {
        CloseValueMenu();
        return true;
      }
    } else if (ComposeEditingFlag) {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      value = MakeDateTimeValue(m_variableName, chosen, now);
    } else {
      value = chosen;
    }
    m_newText += u"[" + m_variableName + separator + value + u"]";
  } else if (chosen == LoadSmsString(IDS_CHOOSE_FROM_PHONEBOOK)) {
    if (GSM::isServiceAvailable(GSM::cPhoneBook)) pickContact(m_hWnd, LoadSmsString(IDS_CHOOSE));
    CloseValueMenu();
    return true;
  } else if (m_fieldName.IsEmpty()) {
    m_newText += u"<" + chosen + u">";
  } else if (m_fieldName != contact) {
    m_newText += u"[" + m_fieldName + separator + chosen + u"]";
  } else if (m_contactPicked) {
    m_lastContactFormat.Empty();
    m_fieldValue = chosen;
    ApplyPickedContact();
    CloseValueMenu();
    return true;
  } else {
    m_newText += u"[" + contact + separator + chosen + u"]";
  }
  const int fieldEnd = m_newText.GetLength();
  m_newText += m_text.Mid(m_selectionStart + m_closeIndex + 1);
  const int caret = std::min(fieldEnd + 1, m_newText.GetLength());
  SetEditorText(m_newText);
  m_valueMenu.DestroyMenu();
  m_valuePopup = nullptr;
  CaretTo(caret);
  m_variableName.Empty();
  return true;
}

void CVariableEdit::eventPickedContact(GSM::Contact* contact) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (contact) {
    m_pickedContact.firstName = contact->getName(2, 0, false, nullptr);
    m_pickedContact.lastName = contact->getName(3, 0, false, nullptr);
    m_pickedContact.fullName = contact->getName(4, 0, false, nullptr);
    m_pickedContact.initials = contact->getName(1, 0, false, nullptr);
    m_pickedContact.phone = contact->getName(0, 1, false, nullptr);
  }
  ContactPickedFlag = 1;
  m_contactPicked = true;
  ApplyPickedContact();
}

void CVariableEdit::ApplyPickedContact() {
  const CString format =
      ContactPickedFlag && !m_lastContactFormat.IsEmpty() ? m_lastContactFormat : m_fieldValue;
  const CString formats[] = {LoadSmsString(IDS_FORMAT_FIRST), LoadSmsString(IDS_FORMAT_FIRST + 1),
                             LoadSmsString(IDS_FORMAT_FIRST + 2), LoadSmsString(IDS_FORMAT_FIRST + 3),
                             LoadSmsString(IDS_FORMAT_FIRST + 4), LoadSmsString(IDS_FORMAT_FIRST + 5)};
  const PersonValues& c = m_pickedContact;
  if (format.CompareNoCase(formats[0]) == 0) m_contactValue = c.firstName;
  else if (format.CompareNoCase(formats[1]) == 0) m_contactValue = c.lastName;
  else if (format.CompareNoCase(formats[2]) == 0) m_contactValue = c.fullName;
  else if (format.CompareNoCase(formats[3]) == 0) m_contactValue = c.initials;
  else if (format.CompareNoCase(formats[4]) == 0) m_contactValue = c.fullName + u"," + c.phone;
  else if (format.CompareNoCase(formats[5]) == 0) m_contactValue = c.phone;
  m_lastContactFormat = format;
  // Only a pick that answers a tapped Contact field rewrites the text.
  if (m_selectionStart < 0 || m_closeIndex < 0) return;
  CString text = m_text.Left(m_selectionStart) + u"[" + LoadSmsString(IDS_VARIABLE_CONTACT) +
                 LoadSmsString(IDS_SEPARATOR) + m_contactValue + u"]";
  const int after = m_selectionStart + m_closeIndex + 1;
  if (after < m_text.GetLength()) text += m_text.Mid(after);
  SetEditorText(text);
  CaretToEnd();
}

bool CVariableEdit::IsKnownField(const CString& field) {
  const CString keep = m_variableName, keepName = m_fieldName, keepValue = m_fieldValue;
  const bool known = !FindVariable(WithoutDelimiters(field)).IsEmpty();
  m_variableName = keep;
  m_fieldName = keepName;
  m_fieldValue = keepValue;
  return known;
}

void CVariableEdit::PassKey(UINT key, UINT repeat, UINT flags, int times) {
  for (int i = 0; i < times; ++i) CEdit::DefWindowProc(WM_KEYDOWN, key, static_cast<LPARAM>(MAKELONG(repeat, flags)));
}

void CVariableEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const CString text = EditorText();
  int start = 0, end = 0;
  EditorSelection(start, end);
  const bool selection = start != end;
  switch (key) {
    case VK_LEFT:
    case VK_BACK: {
      if (selection) {
        if (key == VK_LEFT) CaretTo(start);
        else PassKey(key, repeat, flags, 1);
        return;
      }
      if (start > 0 && (text[start - 1] == u']' || text[start - 1] == u'>')) {
        const WCHAR open = text[start - 1] == u']' ? u'[' : u'<';
        const int openAt = text.Left(start).ReverseFind(open);
        if (openAt >= 0) {
          const CString field = text.Mid(openAt, start - openAt);
          if (IsKnownField(field)) {
            if (key == VK_BACK) {
              Editor()->SendMessage(EM_SETSEL, static_cast<WPARAM>(openAt), start);
              m_swallowBackspace = true;
            } else {
              PassKey(key, repeat, flags, field.GetLength());
            }
            return;
          }
        }
      }
      PassKey(key, repeat, flags, 1);
      return;
    }
    case VK_RIGHT:
    case VK_DELETE: {
      if (selection) {
        CaretTo(end);
        return;
      }
      if (start < text.GetLength() && (text[start] == u'[' || text[start] == u'<')) {
        const WCHAR close = text[start] == u'[' ? u']' : u'>';
        const int closeAt = text.Find(close, start);
        if (closeAt >= 0) {
          const CString field = text.Mid(start, closeAt - start + 1);
          if (IsKnownField(field)) {
            PassKey(key, repeat, flags, field.GetLength());
            return;
          }
        }
      }
      PassKey(key, repeat, flags, 1);
      return;
    }
    case VK_UP:
    case VK_DOWN: {
      if (start == 0) break;
      PassKey(key, repeat, flags, 1);
      int now = 0, nowEnd = 0;
      EditorSelection(now, nowEnd);
      const CString field = FindFieldAt(text, now);
      if (field.IsEmpty() || !IsKnownField(field)) return;
      const bool square = field[0] == u'[';
      const int openAt = text.Left(now).ReverseFind(square ? u'[' : u'<');
      const int closeAt = text.Find(square ? u']' : u'>', now);
      const int i = now - openAt - 1;
      const int j = closeAt - now;
      CaretTo(j > i ? now - i - 1 : now + j + 1);
      return;
    }
    default:
      break;
  }
  PassKey(key, repeat, flags, 1);
}

LRESULT CVariableEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && wParam == VK_BACK && m_swallowBackspace) {
    // The key that selected a whole field: the next Backspace deletes it.
    m_swallowBackspace = false;
    return 0;
  }
  if (message == WM_CHAR && wParam != VK_BACK) {
    if (GSM::sms.toSendable(static_cast<WCHAR>(wParam)) == 0) {
      MessageBeep(0);
      return 0;
    }
  }
  if (message == WM_KEYDOWN && wParam != VK_BACK) m_swallowBackspace = false;
  return CEdit::WindowProc(message, wParam, lParam);
}
