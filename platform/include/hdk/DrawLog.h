// A record of what was drawn, so tests assert on texts, places, fonts and
// colours rather than on glyph pixels. Off until a test switches it on; the
// record is process-wide and safe to read from any thread.
#pragma once

#include <string>
#include <vector>

#include "win32/gdi.h"

namespace hdk {

struct DrawOperation {
  enum class Kind { Text, Fill, Line, Shape, Blit };
  Kind kind = Kind::Text;
  std::string surface;    // the target's label (a window surface), empty for memory bitmaps
  uintptr_t target = 0;   // identity of the target bitmap, to tell memory bitmaps apart
  RECT bounds{};          // what the operation covers, in target pixels, before clipping
  std::u16string text;    // Text: the characters drawn
  std::u16string face;    // Text: the font's face name, height, weight, slant
  LONG fontHeight = 0;
  LONG fontWeight = 0;
  bool italic = false;
  COLORREF colour = 0;            // Text: text colour; Fill/Line/Shape: brush or pen colour
  COLORREF backgroundColour = 0;  // Text: background colour, meaningful when opaque
  bool opaque = false;            // Text: the background was filled
  DWORD rop = 0;                  // Blit: the raster code
};

class DrawLog {
 public:
  static void enable(bool on);
  static bool enabled();
  static void clear();
  static std::vector<DrawOperation> operations();
  static std::vector<DrawOperation> texts();
  static void record(DrawOperation op);
};

}  // namespace hdk
