// The applet's one sheet, "GPRS/GSM": the list of the applet's connections
// is read from the phone book before any page exists; without it there is
// no page and so no sheet.
#pragma once

#include <memory>

#include "ConnectionList.h"
#include "ConnectionsPropPage.h"
#include "afx/CPropertySheet.h"
#include "afx/afxwin.h"

namespace linkpanel {

class SettingsPropSheet : public CPropertySheet {
 public:
  explicit SettingsPropSheet(CWnd* parent);
  ~SettingsPropSheet() override;
  bool HasPages() const { return GetPageCount() > 0; }
  ConnectionList* connections() const { return list_.get(); }

 protected:
  // "CloseHdxSoftware" with the applet's bit ends the sheet as OK does.
  LRESULT OnCloseSoftware(WPARAM bits, LPARAM);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<ConnectionList> list_;
  std::unique_ptr<ConnectionsPropPage> connectionsPage_;
};

}  // namespace linkpanel
