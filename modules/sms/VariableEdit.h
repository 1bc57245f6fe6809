// The multi-line editor of message texts and templates that knows variable
// fields: templates go in with their fields in the editor's form, a tapped
// field offers its variable's values (or the date picker, or a contact from
// the phone book), the caret keys treat a field as one unit, and characters a
// short message cannot carry are refused.
#pragma once

#include "FieldText.h"
#include "PhoneBook.h"
#include "afx/CMenu.h"
#include "afx/Controls.h"

// Which dialog the editors serve: set by the compose window, cleared by the
// template editor; it also switches the compose-only menu entries on.
extern bool ComposeEditingFlag;
// A contact pick of an editor is under way.
extern int ContactPickedFlag;

class CVariableEdit : public CEdit, public GSM::PhoneBook {
 public:
  CVariableEdit();
  ~CVariableEdit() override;

  void InsertTemplate(const CString& name);
  void eventPickedContact(GSM::Contact* contact) override;

  // The variable a field's key belongs to: the built-in variables first,
  // then the user's, by their values; empty when none lists it.
  CString FindVariable(const CString& key);
  // The picked contact's texts.
  const PersonValues& PickedContact() const { return m_pickedContact; }
  bool HasPickedContact() const { return m_contactPicked; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* Editor();
  CString EditorText();
  void EditorSelection(int& start, int& end);
  void SetEditorText(const CString& text);
  void CaretTo(int position);
  void CaretToEnd();
  bool CheckSelectionBalance(int start, int end, const CString& text);
  void FillValueMenu();
  void CloseValueMenu();
  void ApplyPickedContact();
  bool IsKnownField(const CString& field);
  void PassKey(UINT key, UINT repeat, UINT flags, int times);
  // Rewrites the tapped field with the chosen value; true when the tap's
  // default handling is still to run.
  bool ChooseValue(const CString& chosen);

  int m_selectionStart = -1;
  int m_openIndex = -1;
  int m_selectionEnd = -1;
  int m_closeIndex = -1;
  PersonValues m_pickedContact;
  bool m_contactPicked = false;
  int m_caretPosition = 0;
  CMenu m_valueMenu;
  CMenu* m_valuePopup = nullptr;
  CString m_variableName;
  CString m_fieldName;
  CString m_fieldValue;
  CString m_lastContactFormat;
  CString m_contactValue;
  CString m_newText;
  CString m_text;
  bool m_swallowBackspace = false;
};
