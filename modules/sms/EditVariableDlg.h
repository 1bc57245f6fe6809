// The modal Edit Variable dialog: a variable's name and its values list, in
// which the check mark chooses the default, a value is edited in place, the
// placeholder row takes a new value, the handle column drags a value to
// another place and a tap-and-hold menu deletes one.
#pragma once

#include "CHeaderStrip.h"
#include "SmsMessageList.h"
#include "ValueList.h"
#include "afx/CDialog.h"
#include "afx/CToolBar.h"
#include "afx/CommonControls.h"
#include "afx/Controls.h"

class CEditVariableDlg;

class CValueListCtrl : public CContextMenuListCtrl {
 public:
  bool CanShowContextMenu(int item) override;
  UINT GetContextMenuId() override;
  void OnContextMenuCommand(UINT command, int item) override;

  CEditVariableDlg* m_dialog = nullptr;

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  int m_draggedRow = -1;
};

class CEditVariableDlg : public CDialog {
 public:
  // `isNew` creates a list variable (empty name); `calculated` keeps the
  // name and the values as they are (only their order can change).
  CEditVariableDlg(const CString& name, bool isNew, bool calculated, CWnd* parent);
  ~CEditVariableDlg() override;

  const ValueList& Values() const { return m_values; }
  void DragRow(int row, int target);
  void DeleteRow(int row);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnNameFocus();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditSelectAll();
  void OnEditDelete();
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnStartEdit(WPARAM row, LPARAM);
  LRESULT OnHelp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void FillValueList();
  // The list control shows the model's rows again.
  void ShowRows(int selected);
  bool Save();

  CHeaderStrip m_header;
  CEdit m_nameEdit;
  CValueListCtrl m_list;
  CCommandBar m_commandBar;
  CImageList m_checkImages;
  CString m_name;
  bool m_isNew;
  bool m_calculated;
  ValueList m_values;
  bool m_initialising = true;
};
