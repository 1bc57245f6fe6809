// The advanced dialog's call list: one row per current call, plus the rows
// that exist only in the list (the number being typed, the busy notice and
// the auto-redial countdown). Typed characters become a number, DTMF tones
// or service strings; each row offers a context menu.
#pragma once

#include "CTapHoldListCtrl.h"
#include "Call.h"
#include "Range.h"
#include "afx/CMenu.h"

class CPhoneWindow;

struct CCallListRow {
  // States of rows that exist only in the list.
  static constexpr int kBusy = 3;
  static constexpr int kAutoRedial = 9;
  static constexpr int kNoCall = 10;

  CString name;
  CString number;
  CString digits;
  int seconds = 0;
  int state = kNoCall;
  int callIndex = 0;
  GSM::Call* call = nullptr;
  int retriesLeft = 0;
  int delay = 0;

  bool IsToBeDialled() const { return callIndex == 0 && state == kNoCall; }
};

class CCallListCtrl : public CTapHoldListCtrl {
 public:
  explicit CCallListCtrl(CPhoneWindow* phone);
  ~CCallListCtrl() override;

  // Takes over the dialog's list control and lists the current calls.
  BOOL Attach(UINT id, CWnd* dialog);

  void Refresh();
  void OnBusy(int callIndex);
  void OnConference();
  void OnLookupFinished(GSM::Call::Id id);
  void Send();
  void HangUpSelected();
  bool CanStartNumber();
  bool IsSelectionActionable();
  int FindToBeDialledRow();
  bool HasToBeDialledRow() { return FindToBeDialledRow() >= 0; }
  int InsertRow(CCallListRow* row, int position, bool restartInputTimer);
  void DeleteRow(int position);
  CCallListRow* GetRow(int position);
  // A new number being typed, holding `text`, selected at the top.
  void StartNumber(LPCWSTR text);

  int m_busyCallIndex = 0;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void OnTapAndHold() override;

 protected:
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  BOOL OnClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void AddCallRow(int callIndex);
  int FindCallRow(int callIndex);
  int FindAutoRedialRow();
  int SelectedPosition();
  void ShowBusyRow(int callIndex);
  void StartAutoRedial(int callIndex);
  void RedialAttempt(bool restart);
  void StopAutoRedial();
  bool InConference(int position) const;
  void ShiftConferenceDown();
  bool BuildContextMenu(int position, CCallListRow* row, CMenu& menu);
  void RunMenuCommand(UINT command, int position);
  void CloseOpenMenu();
  void CopyToPhoneBook(int position);
  void SendSms(int position);
  void ShowCallError(const GSM::Result& result);
  void RestartInputTimer();

  CPhoneWindow* m_pPhone;
  UINT_PTR m_busyTimer = 0;
  int m_pendingAutoRedial = 0;
  bool m_noRedial = false;
  bool m_menuOpen = false;
  // An outgoing call's menu is shown again, as the menu of what the call
  // became, once the call is answered.
  bool m_reshowMenu = false;
  bool m_reshowPending = false;
  CCallListRow* m_pBusyRow = nullptr;
};

// The list positions that form the conference, [first, last).
Utilities::Range& ConferenceRange();
