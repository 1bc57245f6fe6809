/*
 * Loads images from PNG and bitmap resources and from a file, draws them on a grey in-memory
 * surface and reads single pixels back. The grey occurs in none of the expected image colours, so
 * a grey pixel shows that drawing left that spot alone. Further tests fix what a failed load does
 * to an image already held: an absent resource keeps it, whereas an absent file or undecodable
 * data empties it.
 */
#include <gtest/gtest.h>

#include "CImageBitmap.h"
#include "CResourceBytes.h"
#include "TempDevice.h"
#include "kit.h"
#include "win32/files.h"
#include "win32/paint.h"
#include "win32/resources.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kYellow = RGB(255, 255, 0),
                   kGrey = RGB(128, 128, 128);

// A memory surface filled with grey, the size of the screen's corner.
class Surface {
 public:
  Surface(int width, int height) {
    // Compatible with the screen: a new memory context alone holds a
    // monochrome bitmap.
    HDC screen = GetDC(nullptr);
    // The bitmap is made to match the screen and selected into the context before the fill, since
    // drawing goes to whichever bitmap is selected. The one it displaces is remembered for the
    // destructor.
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    previous_ = SelectObject(dc_, bitmap_);
    HBRUSH grey = CreateSolidBrush(kGrey);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, grey);
    DeleteObject(grey);
  }
  // The order matters: a bitmap cannot be deleted while a context has it selected, so the original
  // one is put back first.
  ~Surface() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// A null name gives the module of the running program, where the test pictures are looked up.
HMODULE Own() { return GetModuleHandleW(nullptr); }

class ImageBitmapTest : public ::testing::Test {
 protected:
  // Declared ahead of the surface, so the device is set up before any drawing object is made and
  // outlives them all.
  hdk::testing::TempDevice device_;
  Surface surface_{8, 8};
};

TEST_F(ImageBitmapTest, APngResourceDrawsItsPixels) {
  CImageBitmap image;
  ASSERT_TRUE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(IDP_COLOURS), u"PNG", Own()));
  EXPECT_TRUE(image.IsLoaded());
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetHeight(), 2);
  // Three by two pixels at 1, 1 fill columns 1 to 3 and rows 1 to 2, so 4, 1 and 0, 0 lie just
  // outside and stay grey.
  image.Draw(surface_.dc(), 1, 1);
  EXPECT_EQ(surface_.at(1, 1), kRed);
  EXPECT_EQ(surface_.at(2, 1), kGreen);
  EXPECT_EQ(surface_.at(3, 1), kBlue);
  EXPECT_EQ(surface_.at(1, 2), kWhite);
  EXPECT_EQ(surface_.at(2, 2), kBlack);
  EXPECT_EQ(surface_.at(3, 2), kYellow);
  EXPECT_EQ(surface_.at(4, 1), kGrey);
  EXPECT_EQ(surface_.at(0, 0), kGrey);
}

TEST_F(ImageBitmapTest, ABitmapResourceStretchesToTheGivenSize) {
  CImageBitmap image;
  ASSERT_TRUE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(IDB_QUARTERS), RT_BITMAP, Own()));
  EXPECT_EQ(image.GetWidth(), 2);
  // Two pixels stretched over four make blocks of two, so each corner of the target shows another
  // source pixel, and 4, 4 is the first spot beyond it.
  image.Draw(surface_.dc(), 0, 0, 4, 4);
  EXPECT_EQ(surface_.at(0, 0), kRed);
  EXPECT_EQ(surface_.at(3, 0), kGreen);
  EXPECT_EQ(surface_.at(0, 3), kBlue);
  EXPECT_EQ(surface_.at(3, 3), kWhite);
  EXPECT_EQ(surface_.at(4, 4), kGrey);
}

TEST_F(ImageBitmapTest, DrawMaskedCopiesOnlyWhereTheMaskIsSet) {
  CImageBitmap image, mask;
  ASSERT_TRUE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(IDP_COLOURS), u"PNG", Own()));
  HBITMAP maskBitmap = LoadBitmapW(Own(), MAKEINTRESOURCEW(IDB_MASK));
  ASSERT_NE(maskBitmap, nullptr);
  // The first operation applies where the mask is set and the second where it is clear. The mask
  // remains the caller's to delete.
  image.DrawMasked(surface_.dc(), 0, 0, maskBitmap, MAKEROP4(SRCCOPY, 0x00AA0029));
  DeleteObject(maskBitmap);
  // Mask rows: 1 0 1 / 0 1 0 (set: the image; clear: the surface stays).
  EXPECT_EQ(surface_.at(0, 0), kRed);
  EXPECT_EQ(surface_.at(1, 0), kGrey);
  EXPECT_EQ(surface_.at(2, 0), kBlue);
  EXPECT_EQ(surface_.at(0, 1), kGrey);
  EXPECT_EQ(surface_.at(1, 1), kBlack);
  EXPECT_EQ(surface_.at(2, 1), kGrey);
}

TEST_F(ImageBitmapTest, CopyBitmapIsTheCallersOwnCopy) {
  CImageBitmap image;
  ASSERT_TRUE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(IDP_COLOURS), u"PNG", Own()));
  HBITMAP copy = image.CopyBitmap();
  ASSERT_NE(copy, nullptr);
  // The image now holds another picture, so the colours read below can only come from the copy's
  // own pixels.
  image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(IDB_QUARTERS), RT_BITMAP, Own());
  HDC source = CreateCompatibleDC(surface_.dc());
  HGDIOBJ previous = SelectObject(source, copy);
  BitBlt(surface_.dc(), 0, 0, 3, 2, source, 0, 0, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
  DeleteObject(copy);
  EXPECT_EQ(surface_.at(2, 0), kBlue);
  EXPECT_EQ(surface_.at(2, 1), kYellow);
}

TEST_F(ImageBitmapTest, AFileDecodesAndAMissingFileLeavesTheImageEmpty) {
  CResourceBytes bytes(Own(), MAKEINTRESOURCEW(IDP_COLOURS), u"PNG");
  ASSERT_TRUE(bytes.IsValid());
  // The file gets the bytes of the known PNG resource. It is opened without sharing, so the handle
  // must be closed before the image can load from it.
  HANDLE file = CreateFileW(u"\\colours.png", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.m_data, bytes.m_size, &written, nullptr);
  CloseHandle(file);

  CImageBitmap image;
  ASSERT_TRUE(image.LoadFromFile(surface_.dc(), u"\\colours.png"));
  EXPECT_EQ(image.GetWidth(), 3);
  // Unlike an absent resource, an absent file drops the image that was loaded before.
  EXPECT_FALSE(image.LoadFromFile(surface_.dc(), u"\\missing.png"));
  EXPECT_FALSE(image.IsLoaded());
}

// A picture that does not decode is a failed load with no image, so a
// caller that trusts the answer never draws a bitmap that is not there.
TEST_F(ImageBitmapTest, CorruptAndTruncatedPngsAreRefused) {
  for (int id : {IDP_CORRUPT, IDP_TRUNCATED}) {
    CImageBitmap image;
    // A good image is loaded first, so the checks show that the failed load clears it rather than
    // finding an object that was empty all along.
    ASSERT_TRUE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(IDB_QUARTERS), RT_BITMAP, Own()));
    EXPECT_FALSE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(id), u"PNG", Own())) << id;
    EXPECT_FALSE(image.IsLoaded()) << id;
    EXPECT_EQ(image.GetWidth(), 0) << id;
  }
}

TEST_F(ImageBitmapTest, AMissingResourceKeepsTheHeldImage) {
  CImageBitmap image;
  ASSERT_TRUE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(IDP_COLOURS), u"PNG", Own()));
  // Both kinds of resource are tried, and after both refusals the width is still the 3 of the
  // first picture.
  EXPECT_FALSE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(999), u"PNG", Own()));
  EXPECT_FALSE(image.LoadFromResource(surface_.dc(), MAKEINTRESOURCEW(999), RT_BITMAP, Own()));
  EXPECT_TRUE(image.IsLoaded());
  EXPECT_EQ(image.GetWidth(), 3);
}

}  // namespace
