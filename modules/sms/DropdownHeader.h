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

// The title strip of a window: bold text on the button face with a line
// along its foot. Every title shares one font, made with the first and
// freed with the last.
class CBoldTitleLabel : public CWnd {
 public:
  CBoldTitleLabel();
  ~CBoldTitleLabel() override;
  CBoldTitleLabel(const CBoldTitleLabel&) = delete;
  CBoldTitleLabel& operator=(const CBoldTitleLabel&) = delete;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();

  static CFont* s_font;
  static int s_instances;
};
