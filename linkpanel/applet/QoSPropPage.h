// The QoS page of a GPRS connection: per parameter a combo of the minimum
// and one of the requested class, kept consistent pair by pair.
#pragma once

#include "CColorStatic.h"
#include "GPRSConnection.h"
#include "QosRules.h"
#include "afx/CPropertySheet.h"
#include "afx/afxwin.h"

namespace linkpanel {

class QoSPropPage : public CPropertyPage {
 public:
  explicit QoSPropPage(GPRSConnection* connection);
  virtual void Refresh();
  virtual void Apply();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void OnSelectionChange(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  GPRSConnection* connection_;
  PageLabels labels_;
};

}  // namespace linkpanel
