// Compares a picture with a reference PNG that a person looked at and checked
// in. Areas a test names (text drawn by the font renderer, what follows the
// time of day) are left out; every other pixel is held to one rule, the same
// for every picture test. The reference is never rewritten by a test: on a
// mismatch the picture is written beside the failure for a person to see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/windef.h"

namespace hdk::testing {

// The rule: a pixel differs when one of its colour components is more than
// kPictureTolerance off the reference's, and a picture matches while no more
// than kDifferingPixelsAllowed pixels differ. The tolerance is the widest a
// checked-in picture needs (the edges of scaled images and of shapes drawn
// by another renderer); the pixels allowed are a blinking caret's.
inline constexpr int kPictureTolerance = 24;
inline constexpr int kDifferingPixelsAllowed = 40;

struct PictureComparison {
  bool matches = false;
  int differing = -1;   // pixels that differ; -1 when the pictures could not be compared
  std::string message;  // why not, and where the picture was written
};

PictureComparison compareWithGolden(const std::string& goldenPath, int width, int height, const uint32_t* pixels,
                                    const std::vector<RECT>& ignored);

// The text cuts the handheld recorded (hdk/TextCuts.h) that no screen's
// layout asks for, one per line; empty when none. A picture with such a cut
// is not what a person should see, whatever its pixels.
std::string unexpectedTextCuts();

// Where pictures of failed comparisons and failed tests go: HDK_SCREENSHOT_DIR,
// else the test framework's temporary folder.
std::string failurePicturePath(const std::string& name);

}  // namespace hdk::testing
