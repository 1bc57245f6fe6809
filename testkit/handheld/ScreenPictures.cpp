// Screen pictures for the main program's tests: the handheld's screenshot
// program writes the composed screen, libpng reads it back.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "ChildProcess.h"
#include "GoldenPicture.h"
#include "MainProgramFixture.h"
#include "hdk/Device.h"

namespace shelltest {
namespace {

bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.resize(static_cast<size_t>(width * height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (uint32_t{bytes[i * 3]} << 16) | (uint32_t{bytes[i * 3 + 1]} << 8) | bytes[i * 3 + 2];
  }
  return true;
}

}  // namespace

std::vector<uint32_t> screenPixels() {
  const std::string path = (hdk::deviceDirectory() / "screen.png").string();
  std::filesystem::remove(path);
  hdk::testing::ChildProcess::run(SCREENSHOT_PROGRAM, {path});
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  if (!readPng(path, pixels, width, height)) pixels.clear();
  return pixels;
}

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
  std::filesystem::remove(taken);
  hdk::testing::ChildProcess::run(SCREENSHOT_PROGRAM, {taken});
  std::vector<uint32_t> screen;
  int width = 0, height = 0;
  if (!readPng(taken, screen, width, height)) return false;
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
