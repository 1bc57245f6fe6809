// A fresh handheld per test and a pump for the calling thread's messages.
#pragma once

#include <gtest/gtest.h>

#include "TempDevice.h"
#include "afx/afxwin.h"

namespace afxtest {

// Handles the waiting messages as a program's loop would (windows of the
// class library get their PreTranslateMessage); bounded, so nothing hangs.
inline int pump(int limit = 1000) {
  MSG message;
  int handled = 0;
  while (handled < limit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!CWnd::WalkPreTranslateTree(nullptr, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    ++handled;
  }
  return handled;
}

class AfxTest : public ::testing::Test {
 protected:
  void TearDown() override {
    pump();
    AfxDeleteTempMap();
  }
  hdk::testing::TempDevice device_;
};

}  // namespace afxtest
