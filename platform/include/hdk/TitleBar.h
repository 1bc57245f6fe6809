// The shell's title bar across the top of the screen: the shell's Start
// button at its left end, the foreground window's title and, when that
// window's extended style asks for it, an OK button; tapping it posts the
// window WM_COMMAND with IDOK. A full-screen window may hide the bar, or the
// Start button alone.
#pragma once

#include "win32/user.h"

// Extended style: an OK button in the title bar while the window is in the
// foreground.
#define WS_EX_CAPTIONOKBTN 0x80000000u

namespace hdk::titlebar {

// The OK button's place on the screen.
inline constexpr RECT kOkButton{208, 3, 236, 23};

bool shown();
// A full-screen window puts the bar behind it, as the handheld's shell does:
// hidden by a window, the bar is back as soon as that window is off the
// screen (closed, hidden, or its program ended without showing the bar
// again); hidden by nobody in particular, until it is shown again.
void show(bool shown, HWND by = nullptr);

// The same for a handheld-wide switch of a part of the bar (the Start icon,
// the input panel's button): whether a window still on the screen, or
// nobody in particular, turned it off; and turning it on or off.
bool switchedOff(const char* key);
void setSwitch(const char* key, bool on, HWND by = nullptr);

// The Start button's place, and the handheld-wide switch a full-screen
// window turns it off with.
inline constexpr RECT kStartButton{0, 0, 24, 26};
inline constexpr const char* kStartIconHiddenKey = "shell-start-icon-hidden";
// The window of the shell that opens the Start menu; a tap on the button
// posts it WM_COMMAND with kStartButtonTapped.
inline constexpr const char16_t* kStartMenuClass = u"HHStartMenu";
inline constexpr UINT kStartButtonTapped = 0x5354;
// The button is there while the bar is, the shell runs its Start menu and no
// full-screen window hid the icon.
bool startButtonShown();

}  // namespace hdk::titlebar
