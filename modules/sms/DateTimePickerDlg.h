// The small modal dialog in which the user picks an absolute date or time
// for a Date or Time field of the message editor.
#pragma once

#include "afx/CDialog.h"
#include "afx/CTime.h"
#include "afx/CommonControls.h"
#include "afx/Controls.h"

class CDateTimePickerDlg : public CDialog {
 public:
  // "Time" picks a time; any other variable name a date. The result is
  // written only on OK.
  CDateTimePickerDlg(const CString& variableName, CString* result, CWnd* parent);

  // The text a picked moment gives the field.
  static CString TextOf(bool time, const SYSTEMTIME& local);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  bool IsTime() const;

  CString m_variableName;
  CString* m_result;
  CButton m_group;
  CDateTimeCtrl m_dateControl;
  CDateTimeCtrl m_timeControl;
};
