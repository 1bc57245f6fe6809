// The lists of the SMS module: a report list bound to one folder with that
// folder's sort state and column widths, the inbox and outbox list with its
// status icons and context menus, and the list base of the module's other
// tap-and-hold menus.
#pragma once

#include "CReportListCtrl.h"
#include "CTapHoldListCtrl.h"
#include "afx/CString.h"

namespace GSM {
class Message;
class MessageContainer;
}  // namespace GSM

// Adds a contact holding only the number to the phone book, after asking
// when the number is there already.
void CopyNumberToPhoneBook(CWnd* owner, const CString& number);

class CMessageListBase : public CReportListCtrl {
 public:
  CMessageListBase() : CReportListCtrl(false) {}

  void SetSortKey(int key);
  void SetSortAscending(bool ascending);
  int GetMinColumnWidth(int column) override;
  bool OnColumnResized(int column, HDITEMW* item) override;
  virtual void OpenSelected() = 0;

  int m_folder = 0;
};

class CSmsMessageList : public CMessageListBase {
 public:
  void FillItems() override;
  void CreateColumns() override;
  UINT GetContextMenuId() override;
  void OnContextMenuCommand(UINT command, int item) override;
  void OpenSelected() override;

  // One line of a message text: every line end becomes a bullet.
  static CString OneLine(const CString& text);
  // The image of a message's status in the list's image list.
  static int StatusImage(int status);

 private:
  void AddMessageRow(GSM::Message* message, int row);
  void OpenMessage(int32_t id);

  GSM::MessageContainer* m_box = nullptr;
  bool m_warnAboutSize = true;
};

class CContextMenuListCtrl : public CTapHoldListCtrl {
 public:
  CContextMenuListCtrl() : CTapHoldListCtrl(false) {}

  virtual bool CanShowContextMenu(int) { return true; }
  virtual UINT GetContextMenuId() { return 0; }
  virtual void OnContextMenuCommand(UINT, int) {}
  void OnTapAndHold() override;

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
