// The modal Edit Template dialog: a template's name and body, with a combo
// that inserts variable fields into the body. The body is stored on OK
// with its "<value>" fields turned into "[variable:value]" fields.
#pragma once

#include "CHeaderStrip.h"
#include "VariableEdit.h"
#include "afx/CDialog.h"
#include "afx/CToolBar.h"
#include "afx/Controls.h"

class CEditTemplateDlg : public CDialog {
 public:
  // Without `isNew` the named template is edited; with it one is created.
  CEditTemplateDlg(const CString& name, bool isNew, CWnd* parent);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnVariableSelected();
  void OnVariableTyped();
  void OnNameFocus();
  void OnBodyFocus();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditSelectAll();
  void OnEditDelete();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // False (with the user told) when the dialog must stay open.
  bool Save();

  CCommandBar m_commandBar;
  CString m_name;
  bool m_isNew;
  CString m_body;
  CString m_comboText;
  CString m_initialName;
  CString m_initialBody;
  CHeaderStrip m_header;
  CEdit m_nameEdit;
  CVariableEdit m_bodyEdit;
  CComboBox m_variables;
  CWnd* m_focusedEdit = nullptr;
  // While OK asks its questions the dialog leaves the activation to them.
  bool m_saving = false;
};
