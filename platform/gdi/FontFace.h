// A font realised at one pixel size: metrics, advances and glyph coverage.
// Two kinds exist: outline faces drawn by FreeType (FreeTypeFace) and the
// fixed-metrics test face (FixedTestFace) whose numbers tests can state.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "win32/gdi.h"

namespace hdk::gdi {

// Coverage of one glyph, placed relative to the pen on the baseline: its top
// row is `top` pixels above the baseline, its first column `left` pixels right
// of the pen.
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width * height, 0..255
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual TEXTMETRICW metrics() const = 0;
  virtual int advance(char16_t c) = 0;
  virtual const GlyphImage& glyph(char16_t c) = 0;

  int textWidth(std::u16string_view text) {
    int w = 0;
    for (char16_t c : text) w += advance(c);
    return w;
  }
};

// The name tests select to get the fixed-metrics face.
inline constexpr char16_t kFixedTestFaceName[] = u"Fixed Test";

// The face for a logical font: the fixed test face by its name, every other
// name (the system's "Tahoma", the system font, skins' faces) DejaVu Sans in
// the record's weight and slant. Faces are shared and live for the process.
std::shared_ptr<FontFace> realizeFont(const LOGFONTW& logFont);

// The pixel height of the em square for a record's height (negative: em
// height; positive: cell height; 0: the system font's 12).
int emPixels(LONG lfHeight, int unitsPerEm, int cellUnits);

}  // namespace hdk::gdi
