// The control panel started as Settings in a process of its own, as the Start
// menu starts it: its list window once it is in front, or null.
#pragma once

#include "RealTimeWait.h"
#include "win32/process.h"
#include "win32/input.h"
#include "win32/user.h"

namespace hdk::testing {

inline HWND startSettings(PROCESS_INFORMATION& started) {
  WCHAR none[] = u"";
  if (!CreateProcessW(u"ctlpnl", none, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) return nullptr;
  HWND settings = nullptr;
  waitInRealTime([&] { return (settings = FindWindowW(nullptr, u"Settings")) && GetForegroundWindow() == settings; });
  return settings && GetForegroundWindow() == settings ? settings : nullptr;
}

}  // namespace hdk::testing
