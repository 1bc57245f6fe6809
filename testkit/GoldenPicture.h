// Compares a picture with a reference PNG that a person looked at and checked
// in. Text areas are left out (glyph pixels differ between font renderers; the
// draw log checks texts), and every other pixel may differ by a stated
// tolerance per colour channel. The reference is never rewritten by a test:
// on a mismatch the picture is written beside the failure for a person to see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/windef.h"

namespace hdk::testing {

struct PictureComparison {
  bool matches = false;
  std::string message;  // why not, and where the picture was written
};

PictureComparison compareWithGolden(const std::string& goldenPath, int width, int height, const uint32_t* pixels,
                                    int tolerance, const std::vector<RECT>& ignored);

// The text cuts the handheld recorded (hdk/TextCuts.h) that no screen's
// layout asks for, one per line; empty when none. A picture with such a cut
// is not what a person should see, whatever its pixels.
std::string unexpectedTextCuts();

// Where pictures of failed comparisons and failed tests go: HDK_SCREENSHOT_DIR,
// else the test framework's temporary folder.
std::string failurePicturePath(const std::string& name);

}  // namespace hdk::testing
