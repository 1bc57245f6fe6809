// A bold label with a small down arrow that acts as a button: pressed, it
// frames itself; released over itself, it sends its parent WM_COMMAND with
// its id. Its width follows its text.
#pragma once

#include "CFontLabels.h"

class CDropdownHeader : public CBoldFontLabel {
 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawFrame(bool pressed);
  void Paint();
  void FitWidth();

  int m_pressState = 0;  // 0 idle, 1 pressed with the pen outside, 2 inside
};
