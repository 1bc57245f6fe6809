// The requests a test posts to the compose stand-in's window.
#pragma once

#include "win32/user.h"

namespace composestandin {

inline constexpr char16_t kWindowClass[] = u"ComposeStandInDriver";
inline constexpr char16_t kWindowTitle[] = u"Compose stand-in driver";
// wParam: the service id to open as the launcher would.
constexpr UINT kOpenService = WM_APP + 1;
// The compose window's chooser: the recipient folder edited over a window.
constexpr UINT kChooseRecipients = WM_APP + 2;
constexpr UINT kPickContact = WM_APP + 3;
// wParam: a command of the front window's command bar, tapped.
constexpr UINT kTapCommand = WM_APP + 4;
constexpr int kCommandBarId = 0xE800;
// wParam: a control id of the window (or sheet page) in front, whose text is
// written to the log as "standin: control <id> = <text>".
constexpr UINT kReportControl = WM_APP + 5;
// wParam: one of the states below; writes "standin: state <n> yes" when the
// library is in it, else "standin: state <n> no".
constexpr UINT kReportState = WM_APP + 6;
inline constexpr WPARAM kRegistered = 0;  // registered to a network
// The library's SIM phone book knows the SIM's positions (folder state 2 or 3).
inline constexpr WPARAM kSimPhoneBookReady = 1;
// The device has started: status 17 (ready) or 18 (a call).
inline constexpr WPARAM kDeviceReady = 2;
// Writes "standin: operator <code>": the serving operator's code as the
// library knows it.
constexpr UINT kReportOperator = WM_APP + 7;
// wParam: a position of the library's SIM folder; writes
// "standin: sim entry <position> = <name>|<number>".
constexpr UINT kReportSimEntry = WM_APP + 8;
// wParam: a tab of the property sheet shown, tapped as a person would;
// writes "standin: tab tapped" or "standin: tab missing".
constexpr UINT kTapTab = WM_APP + 9;

}  // namespace composestandin
