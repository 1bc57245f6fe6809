// One level of a pop-up menu on the screen: a top-level window laid out from
// the menu's items, drawn in the system's menu colours with the system font.
#pragma once

#include <string>
#include <vector>

#include "win32/menus.h"

namespace hdk::user::menus {

class PopupWindow {
 public:
  // Lays the menu out and places it against the point by TPM_ alignment
  // flags, kept on the screen; the window shows without taking activation.
  PopupWindow(HMENU menu, POINT at, UINT flags);
  ~PopupWindow();
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  HWND window() const { return window_; }
  HMENU menu() const { return menu_; }
  // The item under a screen point, or -1 (also for a point outside).
  int itemAt(POINT screen) const;
  bool contains(POINT screen) const;
  // The item's rectangle on the screen.
  RECT itemRect(int index) const;
  int highlighted() const { return highlighted_; }
  void highlight(int index);
  // The next item that can be chosen after (or before) the highlighted one,
  // wrapping round; -1 when there is none.
  int nextSelectable(bool forward) const;
  // Enabled and neither a separator: a command or a sub-menu to open.
  bool selectable(int index) const;

  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Row {
    int top = 0;
    int height = 0;
  };
  void paint(HDC dc) const;

  HMENU menu_;
  HWND window_ = nullptr;
  RECT frame_{};
  std::vector<Row> rows_;
  int highlighted_ = -1;
};

}  // namespace hdk::user::menus
