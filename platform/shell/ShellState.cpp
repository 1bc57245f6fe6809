// The input panel and the full-screen switches: handheld-wide values of the
// window manager, so that every process agrees on them.
#include "ShellStateInternal.h"
#include "SharedWindows.h"
#include "hdk/Shell.h"
#include "hdk/TitleBar.h"
#include "win32/aygshell.h"
#include "win32/gdi.h"

namespace hdk::shell {
namespace {

constexpr const char* kSipUp = "shell-sip-up";
constexpr const char* kSipButtonHidden = "shell-sip-button-hidden";
constexpr const char* kStartIconHidden = titlebar::kStartIconHiddenKey;
constexpr int kSipHeight = 80;

}  // namespace

bool sipUp() { return user::SharedWindows::value(kSipUp) != 0; }
bool taskBarShown() { return titlebar::shown(); }
bool sipButtonShown() { return !titlebar::switchedOff(kSipButtonHidden); }
bool startIconShown() { return !titlebar::switchedOff(kStartIconHidden); }

void setSipUp(bool up) {
  if (sipUp() == up) return;
  user::SharedWindows::setValue(kSipUp, up ? 1 : 0);
  PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
}

// The task bar's window (the status strip's parent) follows the title bar
// on the screen and under the pen.
void showTaskBar(bool shown, HWND by) { titlebar::show(shown, by); }
void showSipButton(bool shown, HWND by) { titlebar::setSwitch(kSipButtonHidden, shown, by); }
void showStartIcon(bool shown, HWND by) { titlebar::setSwitch(kStartIconHidden, shown, by); }

RECT sipRect() {
  int width = GetSystemMetrics(SM_CXSCREEN);
  int bottom = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU);
  return {0, bottom - kSipHeight, width, bottom};
}

RECT visibleDesktop() {
  RECT panel = sipRect();
  return {0, GetSystemMetrics(SM_CYCAPTION), panel.right, sipUp() ? panel.top : panel.bottom};
}

}  // namespace hdk::shell
