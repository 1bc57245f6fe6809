// A keypad key of the phone-state screens: an owner-painted push button that
// either sends its command to the parent or types a character into the
// focused edit field, pressed as long as the pen stays on it.
#pragma once

#include "afx/CWnd.h"

class CImageButton : public CWnd {
 public:
  // Key code 0: the click sends WM_COMMAND with the button's id to the
  // parent; 1: it types the first character of the caption; any other value:
  // it types that character code.
  explicit CImageButton(WORD keyCode = 0);
  CImageButton(UINT icon, UINT pressedIcon, WORD keyCode);
  ~CImageButton() override;

  // 0 never grows, 1 grows to the right, 2 to the left when a text is wider
  // than the button less 10 pixels.
  void SetAutoSize(int autoSize) { m_autoSize = autoSize; }
  void SetText(LPCWSTR text);
  bool IsPressed() const { return m_pressed; }

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void Act();

  UINT m_icon = 0;
  UINT m_pressedIcon = 0;
  WORD m_keyCode = 0;
  bool m_tracking = false;
  bool m_pressed = false;
  int m_autoSize = 0;
};
