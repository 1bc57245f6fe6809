// The shell's state as the handheld shows it, for the shell program, tools
// and tests: the input panel, the full-screen switches, the task bar window,
// and the starts of built-in programs that could only be recorded.
#pragma once

#include <string>
#include <vector>

#include "win32/user.h"

namespace hdk::shell {

// Handheld-wide, seen alike by every process.
bool sipUp();
bool taskBarShown();
bool sipButtonShown();
bool startIconShown();
// Raises or lowers the input panel; a change is broadcast to every
// top-level window as WM_SETTINGCHANGE with SPI_SETSIPINFO.
void setSipUp(bool up);

// The screen's areas: below the title bar and above the panel (when up) or
// the menu bar; the panel's place above the menu bar.
RECT visibleDesktop();
RECT sipRect();

// The shell's task bar along the top of the screen, of class "HHTaskBar",
// made once per handheld by the shell (or a test) in the calling thread.
HWND createTaskBar();

// A start of one of the handheld's built-in programs, which have no file
// here: the program's CE path and its command line.
struct RecordedStart {
  std::u16string program;
  std::u16string arguments;
  bool operator==(const RecordedStart&) const = default;
};
std::vector<RecordedStart> recordedStarts();
void clearRecordedStarts();

}  // namespace hdk::shell
