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

inline CRect WindowRect(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

}  // namespace kittest
