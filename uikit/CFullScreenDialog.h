// A dialog that covers the screen below the title bar, also when it is
// created modeless: the class library lays out modal dialogs so, and this
// one is marked modal while it is initialised.
#pragma once

#include "afx/CDialog.h"

class CFullScreenDialog : public CDialog {
 public:
  CFullScreenDialog(UINT templateId, CWnd* parent);

  void PreInitDialog() override;
  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange*) override {}
};
