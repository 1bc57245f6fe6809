// The top-level windows of every process of the handheld as the screen
// stacks them.
#pragma once

#include <string>
#include <vector>

#include "win32/user.h"

namespace hdk {

struct StackedWindow {
  HWND window = nullptr;
  RECT rect{};  // on the screen
  std::u16string title;
  DWORD exStyle = 0;
};

// The visible top-level windows, bottom to top.
std::vector<StackedWindow> visibleTopLevelWindows();

// The shell's task bar ("HHTaskBar") while it shows, with the places on the
// screen of its visible children: the screen shows them over the title bar,
// and a tap there goes to them.
struct TaskBarChildren {
  HWND bar = nullptr;
  RECT barRect{};
  std::vector<RECT> children;
};
TaskBarChildren taskBarChildren();

}  // namespace hdk
