#include "FixedTestFace.h"

namespace hdk::gdi {

FixedTestFace::FixedTestFace(int h, LONG weight, bool italic) {
  int advance = (h + 1) / 2;
  metrics_.tmHeight = h;
  metrics_.tmDescent = h / 4;
  metrics_.tmAscent = h - h / 4;
  metrics_.tmInternalLeading = 0;
  metrics_.tmExternalLeading = h / 6;
  metrics_.tmAveCharWidth = advance;
  metrics_.tmMaxCharWidth = advance;
  metrics_.tmWeight = weight == 0 ? FW_NORMAL : weight;
  metrics_.tmDigitizedAspectX = 96;
  metrics_.tmDigitizedAspectY = 96;
  metrics_.tmFirstChar = 0x20;
  metrics_.tmLastChar = 0xFFFC;
  metrics_.tmDefaultChar = 0x1F;
  metrics_.tmBreakChar = 0x20;
  metrics_.tmItalic = italic ? 1 : 0;
  metrics_.tmPitchAndFamily = FF_MODERN;
  metrics_.tmCharSet = DEFAULT_CHARSET;

  box_.left = 0;
  box_.top = metrics_.tmAscent - 1;
  box_.width = advance > 1 ? advance - 1 : 1;
  box_.height = metrics_.tmAscent - 1 > 0 ? metrics_.tmAscent - 1 : 0;
  box_.coverage.assign(static_cast<size_t>(box_.width) * box_.height, 255);
}

int FixedTestFace::advance(char16_t) { return metrics_.tmAveCharWidth; }

const GlyphImage& FixedTestFace::glyph(char16_t c) { return c == u' ' ? blank_ : box_; }

}  // namespace hdk::gdi
