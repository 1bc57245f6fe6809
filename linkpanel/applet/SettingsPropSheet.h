// The applet's one sheet, "GPRS/GSM": the list of the applet's connections
// is read from the phone book before any page exists; without it there is
// no page and so no sheet. The device, statistics and log pages read the
// main program over the channel.
#pragma once

#include <memory>

#include "CPs0.h"
#include "ConnectionList.h"
#include "ConnectionsPropPage.h"
#include "RemotePages.h"
#include "afx/CToolBar.h"
#include "afx/afxwin.h"

namespace linkpanel {

class SettingsPropSheet : public CPs0, public MenuBarHost {
 public:
  explicit SettingsPropSheet(CWnd* parent);
  ~SettingsPropSheet() override;
  bool HasPages() const { return GetPageCount() > 0; }
  ConnectionList* connections() const { return list_.get(); }

  // Starts the channel's listener (saying so when the main program does
  // not answer), then runs the sheet.
  INT_PTR DoModal() override;
  void ShowMenuBar(UINT menuId) override;

  static int SheetCallback(HWND window, UINT message, LPARAM parameter);

 protected:
  // "CloseHdxSoftware" with the applet's bit ends the sheet as OK does.
  LRESULT OnCloseSoftware(WPARAM bits, LPARAM);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  LRESULT OnHelpRequest(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<ConnectionList> list_;
  std::unique_ptr<ConnectionsPropPage> connectionsPage_;
  std::unique_ptr<DevicePropPage> devicePage_;
  std::unique_ptr<StatisticsPropPage> statisticsPage_;
  std::unique_ptr<LogPropPage> logPage_;
  CCommandBar commandBar_;
};

}  // namespace linkpanel
