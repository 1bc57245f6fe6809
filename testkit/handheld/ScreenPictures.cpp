// Screen pictures for the main program's tests: the screen composed here as
// the handheld's screenshot program composes it (a program started for each
// look costs seconds on a crowded machine, and the tests look often), kept
// as a PNG beside the handheld for a look.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "GoldenPicture.h"
#include "MainProgramFixture.h"
#include "hdk/Compositor.h"
#include "hdk/Device.h"
#include "hdk/HandheldScreen.h"
#include "hdk/PngFile.h"

namespace shelltest {
namespace {

// The screen now, also written to `path`.
std::vector<uint32_t> takeScreen(const std::string& path) {
  std::vector<uint32_t> pixels = hdk::HandheldScreen::compose();
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  if (!hdk::image::writePng(path, hdk::Compositor::width(), hdk::Compositor::height(), pixels.data())) pixels.clear();
  return pixels;
}

}  // namespace

std::vector<uint32_t> screenPixels() { return takeScreen((hdk::deviceDirectory() / "screen.png").string()); }

namespace {

bool isMasked(const std::vector<RECT>& masked, int x, int y) {
  return std::any_of(masked.begin(), masked.end(),
                     [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// Paints the masked areas of the kept picture in one grey, so that a golden
// made from it shows them blank.
bool blankMasked(const std::string& path, std::vector<uint32_t>& pixels, int width, int height,
                 const std::vector<RECT>& masked) {
  std::vector<png_byte> bytes(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int x = static_cast<int>(i % static_cast<size_t>(width)), y = static_cast<int>(i / static_cast<size_t>(width));
    if (isMasked(masked, x, y)) pixels[i] = 0x808080;
    bytes[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
    bytes[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
    bytes[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

}  // namespace

// No match when either picture cannot be read.
bool screenShows(const std::string& goldenPng, const std::vector<RECT>& masked, int firstRow) {
  // What the screen showed is kept in the build folder, for a look when the
  // picture differs; the checked-in picture is never written. It is taken
  // into the handheld's own folder first: two handhelds compared with the
  // same picture at once never read each other's screen.
  const std::string name = std::filesystem::path(goldenPng).filename().string();
  const std::string taken = (hdk::deviceDirectory() / ("taken-" + name)).string();
  std::vector<uint32_t> screen = takeScreen(taken);
  const int width = hdk::Compositor::width(), height = hdk::Compositor::height();
  if (screen.empty()) return false;
  if (!masked.empty() && !blankMasked(taken, screen, width, height, masked)) return false;
  std::error_code ignored;
  std::filesystem::create_directories(ACTUAL_DIR, ignored);
  std::filesystem::copy_file(taken, std::string(ACTUAL_DIR) + "/" + name,
                             std::filesystem::copy_options::overwrite_existing, ignored);
  // Cut text fails the picture however like it the pixels are; each cut is
  // told once, however often a test looks again.
  if (const std::string cuts = hdk::testing::unexpectedTextCuts(); !cuts.empty()) {
    static std::mutex mutex;
    static auto* told = new std::set<std::string>;
    std::lock_guard lock(mutex);
    if (told->insert(cuts).second) ADD_FAILURE() << name << ": text is cut:\n" << cuts;
    return false;
  }
  std::vector<RECT> left = masked;
  if (firstRow > 0) left.push_back(RECT{0, 0, width, firstRow});
  return hdk::testing::compareWithGolden(goldenPng, width, height, screen.data(), left).matches;
}

bool screenMatches(const char* name, int firstRow) { return screenMatches(GOLDEN_DIR, name, firstRow); }

bool screenMatches(const std::string& goldenDir, const char* name, int firstRow) {
  return screenMatches(goldenDir, name, std::vector<RECT>{}, firstRow);
}

bool screenMatches(const std::string& goldenDir, const char* name, const std::vector<RECT>& masked, int firstRow) {
  const std::string golden = goldenDir + "/" + name;
  return waitUntil([&] { return screenShows(golden, masked, firstRow); }, std::chrono::seconds(30));
}

}  // namespace shelltest
