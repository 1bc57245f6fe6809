// Data exchange between a dialog's controls and its members: DoDataExchange
// runs the DDX_ calls one way (to the controls) or the other (from them,
// with validation). A failed validation puts the focus on the control and
// stops the exchange.
#pragma once

#include "afx/CString.h"
#include "win32/user.h"

class CWnd;

// Thrown to stop an exchange whose input was refused.
class CUserException {};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  // The control the exchange works on (for Fail); its handle.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Puts the focus on the last prepared control and stops the exchange.
  [[noreturn]] void Fail();

 private:
  HWND m_hWndLastControl = nullptr;
  bool m_bEditLastControl = false;
};

// Attaches the control to the object once (subclassing it).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// A number in an edit; text that is not one is refused with a message box.
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Text(CDataExchange* exchange, int id, UINT& value);
// A check box's state: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* exchange, int id, int& value);
// A group of radio buttons from `id` up to the next WS_GROUP: the index of
// the checked one, -1 for none.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
// The index of the list's or combo box's selection, -1 for none.
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
// A text longer than `count` is refused.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count);
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
