// The 24-pixel title strip at the top of a property page: bold caption text
// over the static-control colour, a line along its bottom.
#pragma once

#include "CFontLabels.h"
#include "afx/Gdi.h"

class CHeaderStrip : public CBoldFontLabel {
 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};
