// Text that a window's layout cuts: glyphs drawn for a window whose visible
// ink runs past the room the window gave them (its client area as its parents
// show it, or the rectangle the text was clipped to), so that a person sees a
// word cut short. Every process of the handheld appends what it cuts to one
// file of the handheld; tests read it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/windef.h"

namespace hdk {

struct TextCut {
  std::string program;         // the process that drew it
  std::u16string windowClass;  // the window the text was drawn in
  int id = 0;                  // its control id (0 for a top-level window)
  std::u16string screen;       // the title of its top-level window
  std::u16string text;         // the run of text that was cut
  RECT ink{};                  // where its visible pixels lie, in the top-level window
  RECT room{};                 // where they may
};

std::filesystem::path textCutsFile();
// Each cut once per process, whatever the number of paints.
void recordTextCut(const TextCut& cut);
std::vector<TextCut> textCuts();
// "Static 1007 "Cance" on "Halcyon Deck" (Halcyon Deck.exe): ink 150..201 x 3..17, room 155..200 x 0..20"
std::string describe(const TextCut& cut);

std::string formatTextCut(const TextCut& cut);
std::optional<TextCut> parseTextCut(std::string_view line);

}  // namespace hdk
