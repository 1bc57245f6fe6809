// The line of text a sheet shows under its pages when the program gives
// one: "<target{label}>" in the text is a link, drawn as the handheld draws
// links (its label only, underlined in the link colour); the text wraps at
// words to the sheet's width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win32/user.h"

namespace hdk::user::controls {

struct LinkRun {
  std::u16string text;
  bool link = false;
};
// The text's runs; markup that does not close is shown as it is.
std::vector<LinkRun> linkRuns(std::u16string_view text);

HWND createSheetLink(HWND sheet, int id, std::u16string_view text, HINSTANCE instance);
// The height the link text needs at `width`, in lines of the system font.
int sheetLinkHeight(HWND link, int width);

}  // namespace hdk::user::controls
