// The connections page: the applet's connections by name, then the two items
// that make a new GPRS or GSM connection; a tap opens the item's sheet.
#pragma once

#include "CColorStatic.h"
#include "ConnectionList.h"
#include "CTapHoldListCtrl.h"
#include "RemotePages.h"
#include "afx/CPropertySheet.h"
#include "afx/afxwin.h"

namespace linkpanel {

class ConnectionsPropPage;

// The page's list: a tap-and-hold on a connection asks the page for its
// context menu. The New items have none, so a pen-down on them is a tap at
// once, however long the pen stays.
class ConnectionListCtrl : public CTapHoldListCtrl {
 public:
  explicit ConnectionListCtrl(ConnectionsPropPage* page) : CTapHoldListCtrl(false), page_(page) {}
  void OnTapAndHold() override;

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  ConnectionsPropPage* page_;
  CPoint down_;
};

class ConnectionsPropPage : public CPropertyPage {
 public:
  ConnectionsPropPage(ConnectionList* list, MenuBarHost* host);

  virtual void Refresh();
  virtual void NewGprsConnection();
  virtual void NewGsmConnection();
  virtual void OpenConnection(Connection* connection);
  virtual void EditConnection(const std::u16string& name);
  virtual void DeleteConnection(const std::u16string& name);
  virtual bool IsAlwaysDial(const std::u16string& name) const { return list_->IsAlwaysDial(name); }

  // The connection's item at `point` (list coordinates), or -1 (none, or a
  // New item).
  int ConnectionItemAt(CPoint point);
  // Delete, and in Connection Manager mode always-dial, for the connection
  // item at `point`; nothing for the New items.
  void ShowContextMenu(CPoint point);

 protected:
  BOOL OnInitDialog() override;
  // The page has no menu: the sheet's bar is emptied.
  BOOL OnSetActive() override;
  // The New items are told by their place after the connections, never by
  // their text, which a translation could make equal to a connection name.
  void OnListClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  ConnectionList* list_;
  MenuBarHost* host_;
  ConnectionListCtrl listCtrl_;
  PageLabels labels_;
  CString newGprsText_;
  CString newGsmText_;
};

}  // namespace linkpanel
