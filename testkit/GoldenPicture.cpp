#include "GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "hdk/PngFile.h"
#include "hdk/TextCuts.h"

namespace hdk::testing {
namespace {

// Cuts a screen's fixed layout makes on this platform, each with why it stays.
// (The title bar's caption is the shell's own drawing, not a window's layout:
// where the status strip covers it, at the strip's fixed place in the task
// bar, nothing is recorded.)
struct KnownCut {
  std::u16string_view windowClass;
  int id;
  std::u16string_view screen;
  std::u16string_view text;
};
constexpr KnownCut kKnownCuts[] = {
    // The about screen's product text stands at a fixed place and size (28,
    // 125; 15.5 points) chosen for the handheld's narrower face: the stand-in
    // face is wider by about a tenth and its last line runs off the picture.
    {u"Static", 1001, u"Information", u"GSM/GPRS Networks."},
};

bool known(const TextCut& cut) {
  for (const KnownCut& k : kKnownCuts) {
    if (cut.windowClass == k.windowClass && cut.id == k.id && cut.screen == k.screen && cut.text == k.text) return true;
  }
  return false;
}

bool ignoredAt(const std::vector<RECT>& ignored, int x, int y) {
  for (const RECT& r : ignored) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

int channelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

}  // namespace

std::string unexpectedTextCuts() {
  std::string found;
  for (const TextCut& cut : textCuts()) {
    if (!known(cut)) found += describe(cut) + "\n";
  }
  return found;
}

std::string failurePicturePath(const std::string& name) {
  const char* dir = std::getenv("HDK_SCREENSHOT_DIR");
  std::filesystem::path base = dir && *dir ? dir : ::testing::TempDir();
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  return (base / (name + ".png")).string();
}

PictureComparison compareWithGolden(const std::string& goldenPath, int width, int height, const uint32_t* pixels,
                                    const std::vector<RECT>& ignored) {
  PictureComparison result;
  std::ostringstream why;
  image::PngPicture golden;
  std::string readError = image::readPng(goldenPath, golden);
  if (const std::string cuts = unexpectedTextCuts(); !cuts.empty()) {
    why << "text is cut:\n" << cuts;
  } else if (!readError.empty()) {
    why << "reference picture unreadable: " << readError;
  } else if (golden.width != width || golden.height != height) {
    why << "size " << width << "x" << height << " differs from the reference's " << golden.width << "x"
        << golden.height;
  } else {
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        size_t i = static_cast<size_t>(y) * width + x;
        if (ignoredAt(ignored, x, y) || channelDifference(pixels[i], golden.pixels[i]) <= kPictureTolerance) continue;
        if (differing++ == 0) {
          why << "first difference at " << x << "," << y << ": " << std::hex << pixels[i] << " against "
              << golden.pixels[i] << std::dec;
        }
      }
    }
    result.differing = differing;
    if (differing <= kDifferingPixelsAllowed) {
      result.matches = true;
      return result;
    }
    why << "; " << differing << " pixels differ by more than " << kPictureTolerance;
  }
  std::string stem = std::filesystem::path(goldenPath).stem().string();
  std::string actual = failurePicturePath(stem + ".actual");
  if (image::writePng(actual, width, height, pixels)) why << "; the picture drawn is " << actual;
  result.message = why.str();
  return result;
}

}  // namespace hdk::testing
