// The SIM toolkit dialog: the phone window's view while the SIM's toolkit
// shows a text, a menu or an input request. It offers the answer buttons the
// pending command allows on the phone window's menu bar and hands the
// user's answer back to the library.
#pragma once

#include <memory>

#include "CFullScreenDialog.h"
#include "CTapHoldListCtrl.h"
#include "Result.h"
#include "SimToolkit.h"
#include "ToolkitTextBox.h"
#include "afx/Gdi.h"

class CPhoneWindow;

class CSimToolkitDlg : public CFullScreenDialog, public GSM::SimToolkitEventHandler {
 public:
  explicit CSimToolkitDlg(CPhoneWindow* phone);
  ~CSimToolkitDlg() override;

  // The modeless child of the phone window.
  BOOL CreateView();

  BOOL OnInitDialog() override;
  void eventSimToolkit() override;
  void eventSimToolkitFailure(const GSM::Result& result) override;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnOk();
  void OnBack() { Answer(GSM::cBack); }
  void OnHelp();
  void OnYes() { Answer(GSM::cYes); }
  void OnNo() { Answer(GSM::cNo); }
  void OnAccept() { Answer(GSM::cAccept); }
  void OnReject() { Answer(GSM::cReject); }
  void OnTextChanged();
  void OnHiddenInputChanged();
  void OnItemClick(NMHDR* header, LRESULT* result);
  void OnItemKeyDown(NMHDR* header, LRESULT* result);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  LRESULT OnItemHelp(WPARAM, LPARAM);
  LRESULT OnViewActivated(WPARAM, LPARAM);
  void OnCancel() override {}
  void OnOK() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void Fill();
  void Relayout();
  void UpdateMenuBar();
  // The keyboard to what the screen takes input with.
  void TakeFocus();
  void FilterInput(CToolkitTextBox& box);
  void Answer(GSM::SimToolkitAnswer answer);
  void SelectItem(int index, bool help);
  // Disables the dialog for the answer; a refused one is shown and the
  // dialog taken back into use.
  void Submit(const GSM::Result& result);
  int SelectedItem() const;
  int Kind() const;

  CPhoneWindow* m_pPhone;
  CFont m_systemFont;
  CFont m_largeFont;
  CToolkitTextBox m_hiddenInput;
  CToolkitTextBox m_text;
  CToolkitTextBox m_title;
  CTapHoldListCtrl m_items{false};
  bool m_filtering = false;
  // Cleared when the dialog goes: an answer may end the toolkit, and the
  // phone window delete the dialog, before the answer returns.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
