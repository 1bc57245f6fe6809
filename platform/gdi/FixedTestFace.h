// The fixed-metrics test face. For a font of h pixels (the record's height
// without sign; 12 when 0):
//   every character advances (h + 1) / 2 pixels;
//   descent = h / 4, ascent = h - descent, height = h, no internal leading,
//   external leading h / 6, average and maximum width = the advance;
//   every glyph but the space is a solid box from the pen to one column before
//   the next pen position, from ascent - 1 rows above the baseline to the baseline
//   row excluded, so the box fills rows top + 1 .. top + ascent - 1 of the cell.
#pragma once

#include "FontFace.h"

namespace hdk::gdi {

class FixedTestFace : public FontFace {
 public:
  FixedTestFace(int pixelHeight, LONG weight, bool italic);
  TEXTMETRICW metrics() const override { return metrics_; }
  int advance(char16_t c) override;
  const GlyphImage& glyph(char16_t c) override;

 private:
  TEXTMETRICW metrics_{};
  GlyphImage box_;
  GlyphImage blank_;
};

}  // namespace hdk::gdi
