// The shell's state as the handheld shows it, for the shell program, tools
// and tests: the input panel, the full-screen switches, the task bar window,
// and the starts of built-in programs that could only be recorded.
#pragma once

#include <functional>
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

// The shell's Start menu, run on the calling thread until WM_QUIT reaches
// it: the window the title bar's Start button opens the menu through, and
// the file explorer's windows. The menu holds the Start Menu folder's
// shortcuts, the file explorer, Settings (the control panel) and Help (the
// help message to the window in front). `ready`, when given, is set once
// the Start button works. Gives WM_QUIT's code.
int runStartMenu(HANDLE ready = nullptr);

// A window of the shell's kind over the screen between the bars (the file
// explorer, Settings): its title with the caption's ok, which closes it, a
// heading line and a list of rows; a tap on a row, or Return on the
// highlighted one, calls `chosen` with the row's index. The list is the
// window's control 1, the heading its control 2.
struct ListRow {
  std::u16string text;
  std::u16string detail;  // shown at the row's right
  HICON icon = nullptr;   // shown small before the text; the caller's
};
using RowChosen = std::function<void(HWND window, int row)>;
HWND openListWindow(const std::u16string& title, RowChosen chosen);
void setListRows(HWND window, const std::u16string& heading, const std::vector<ListRow>& rows);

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
