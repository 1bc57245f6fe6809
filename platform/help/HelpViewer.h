// The handheld's help viewer ("peghelp.exe"): one help page in a window
// below the title bar, opened at a topic, scrolled with the pen or the keys,
// closed with OK.
#pragma once

#include <string>
#include <string_view>

#include "win32/user.h"

namespace hdk::help {

// A help request as programs give it: the page's path and, after '#', the
// topic (quotes around the whole are dropped).
struct HelpRequest {
  std::u16string page;
  std::string topic;
};
HelpRequest parseHelpRequest(std::u16string_view commandLine);

// The viewer's window on the requested page, shown in the foreground at the
// topic (the page's top when it has no such topic). When the page cannot be
// read, a message box says so and there is no window. The window ends the
// thread's message loop when it closes.
HWND openHelpViewer(std::u16string_view commandLine);
// The program: the viewer's window and its message loop; 0 once it closed,
// 1 when the page could not be read.
int runHelpViewer(std::u16string_view commandLine);

// The window class, for whoever looks for the viewer on the screen.
inline constexpr const WCHAR* kHelpViewerClass = u"HelpViewer";

}  // namespace hdk::help
