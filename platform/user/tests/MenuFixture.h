// A handheld with one shown top-level window that owns the menus and
// command bars of a test and records the menu messages it is sent.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "menus.h"
#include "hdk/MenuTemplate.h"
#include "win32/commandbar.h"
#include "win32/input.h"

namespace hdk::testing {

struct MenuMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const MenuMessage&) const = default;
};

class MenuFixture : public ::testing::Test {
 public:
  static inline std::vector<MenuMessage> received;

  static LRESULT ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_INITMENUPOPUP || message == WM_NOTIFY) {
      received.push_back({message, wParam, message == WM_NOTIFY ? static_cast<LPARAM>(
                                                                       reinterpret_cast<NMHDR*>(lParam)->code)
                                                                 : lParam});
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  std::vector<MenuMessage> receivedOf(UINT message) const {
    std::vector<MenuMessage> found;
    for (const auto& m : received) {
      if (m.message == message) found.push_back(m);
    }
    return found;
  }

 protected:
  void SetUp() override {
    received.clear();
    WNDCLASSW info{};
    info.lpfnWndProc = ownerProcedure;
    info.lpszClassName = u"MenuOwner";
    RegisterClassW(&info);
    owner_ = CreateWindowExW(0, u"MenuOwner", u"Owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetForegroundWindow(owner_);
    HandheldDriver::pump();
  }
  void TearDown() override {
    if (IsWindow(owner_)) DestroyWindow(owner_);
    HandheldDriver::pump();
  }

  TempDevice device_{ClockMode::Manual};
  HWND owner_ = nullptr;
};

}  // namespace hdk::testing
