// A fresh handheld per test, with the hand-stepped clock, and a pump for the
// calling thread's messages as a program's loop would run it.
#pragma once

#include <gtest/gtest.h>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "afx/afxwin.h"
#include "hdk/ModalResponders.h"

namespace kittest {

class KitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    hdk::setModalDialogResponder(nullptr);
    hdk::setPopupMenuResponder(nullptr);
    hdk::testing::HandheldDriver::pump();
    AfxDeleteTempMap();
  }
  static int pump() { return hdk::testing::HandheldDriver::pump(); }
  static void advance(uint64_t ms) { hdk::testing::HandheldDriver::advance(ms); }

  hdk::testing::TempDevice device_{hdk::testing::ClockMode::Manual};
};

// The fixed-metrics test face, whose characters advance (height + 1) / 2
// pixels.
inline BOOL CreateFixedTestFont(CFont& font, int height) {
  LOGFONTW description{};
  description.lfHeight = height;
  const char16_t face[] = u"Fixed Test";
  for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) description.lfFaceName[i] = face[i];
  return font.CreateFontIndirect(&description);
}

inline CRect WindowRect(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

// A shown pop-up window below the title bar for controls to stand in, and the
// fixed-metrics test face of height 12 (six pixels a character).
class ParentWindowTest : public KitTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, u"Parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr));
    CreateFixedTestFont(font_, 12);
  }
  void TearDown() override {
    parent_.DestroyWindow();
    KitTest::TearDown();
  }

  CWnd parent_;
  CFont font_;
};

}  // namespace kittest
