// How DrawText breaks a text into lines: prefix characters, line breaks, word
// wrapping within a width and the end ellipsis. Pure: measures with a face.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FontFace.h"

namespace hdk::gdi {

struct TextLine {
  std::u16string text;
  int width = 0;
  int underline = -1;  // index of the character a prefix "&" marks, or -1
};

// `format` takes DT_SINGLELINE, DT_WORDBREAK, DT_NOPREFIX and DT_END_ELLIPSIS;
// `width` is the width of the rectangle the lines must fit.
std::vector<TextLine> layoutText(std::u16string_view text, UINT format, int width, FontFace& face);

}  // namespace hdk::gdi
