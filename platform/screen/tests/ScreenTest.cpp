#include <gtest/gtest.h>

#include <fstream>

#include "ChildProcess.h"
#include "TempDevice.h"
#include "hdk/Compositor.h"
#include "hdk/SurfaceFile.h"

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device_;
};

hdk::ScreenLayer layerOf(const hdk::SurfaceFile& s, int x, int y) {
  return hdk::ScreenLayer{s.pixels(), s.width(), s.height(), s.width(), POINT{x, y}};
}

TEST_F(ScreenTest, SurfacesOfTwoProcessesComposeWithTheUpperOneOnTop) {
  for (auto [name, colour] : {std::pair{"lower", "FF0000"}, std::pair{"upper", "0000FF"}}) {
    auto outcome = hdk::testing::ChildProcess::run(SURFACE_PAINTER, {name, "100", "80", colour});
    ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << name;
  }
  auto lower = hdk::SurfaceFile::open("lower");
  auto upper = hdk::SurfaceFile::open("upper");
  ASSERT_TRUE(lower && upper);
  EXPECT_EQ(lower->frame(), 1u);
  EXPECT_EQ(upper->width(), 100);

  // lower at (10, 30), upper at (60, 70): they overlap in (60..110, 70..110).
  auto screen = hdk::Compositor::compose({layerOf(*lower, 10, 30), layerOf(*upper, 60, 70)});
  auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * hdk::Compositor::kWidth + x]; };
  EXPECT_EQ(at(12, 32), 0xFF0000u);   // lower alone
  EXPECT_EQ(at(62, 72), 0x0000FFu);   // overlap: upper
  EXPECT_EQ(at(150, 140), 0x0000FFu); // upper alone
  EXPECT_EQ(at(5, 5), 0xFFFFFFu);     // desktop
  EXPECT_EQ(at(239, 319), 0xFFFFFFu);
  // The window's text was drawn into its surface by the other process.
  int ink = 0;
  for (int y = 70; y < 150; ++y) {
    for (int x = 110; x < 160; ++x) ink += at(x, y) != 0x0000FFu;
  }
  EXPECT_GT(ink, 0);

  auto path = (device_.path() / "screen.png").string();
  EXPECT_TRUE(hdk::Compositor::writeScreenshot(path, {layerOf(*lower, 10, 30), layerOf(*upper, 60, 70)}));
  std::ifstream png(path, std::ios::binary);
  char signature[4] = {};
  png.read(signature, 4);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(ScreenTest, ADrawingContextOnASurfaceWritesIntoTheSharedPixels) {
  auto writer = hdk::SurfaceFile::create("window 1", 4, 2);
  ASSERT_TRUE(writer);
  auto reader = hdk::SurfaceFile::open("window 1");
  ASSERT_TRUE(reader);
  HDC dc = writer->createDC();
  SetPixel(dc, 3, 1, RGB(1, 2, 3));
  DeleteDC(dc);
  writer->markPainted();
  EXPECT_EQ(reader->pixels()[7], 0x010203u);
  EXPECT_EQ(reader->pixels()[0], 0xFFFFFFu);
  EXPECT_EQ(reader->frame(), 1u);
}

TEST_F(ScreenTest, ForeignOrTruncatedSurfaceFilesAreNotOpened) {
  EXPECT_EQ(hdk::SurfaceFile::open("missing"), nullptr);
  ASSERT_TRUE(hdk::SurfaceFile::create("cut", 10, 10));
  auto path = device_.path() / "surfaces" / "cut.surface";
  std::filesystem::resize_file(path, 32 + 10 * 10 * 4 - 4);
  EXPECT_EQ(hdk::SurfaceFile::open("cut"), nullptr);
  std::ofstream(device_.path() / "surfaces" / "junk.surface") << "not a surface at all, but long enough for a header";
  EXPECT_EQ(hdk::SurfaceFile::open("junk"), nullptr);
  EXPECT_EQ(hdk::SurfaceFile::create("huge", 100000, 10), nullptr);
}

}  // namespace
