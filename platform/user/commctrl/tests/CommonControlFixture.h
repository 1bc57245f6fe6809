// A handheld with one top-level window that hosts common controls and
// records what they tell it: WM_NOTIFY records, scroll messages and
// commands. Answers to chosen notifications are set by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "win32/commctrl.h"

namespace hdk::testing {

struct Notification {
  UINT code;
  int item;
  int subItem;
  UINT oldState;
  UINT newState;
  UINT changed;
  LPARAM data;
  std::u16string text;  // label edits: the text offered
  bool hasText;
  int width;            // header items: the width offered
};

struct Scroll {
  UINT message;
  int code;
  int position;
  HWND from;
};

class CommonControlFixture : public ::testing::Test {
 public:
  static inline std::vector<Notification> notifications;
  static inline std::vector<Scroll> scrolls;
  static inline std::vector<std::pair<int, int>> commands;  // id, code
  // The answer to a notification code (0 when none is set); it may look at the record.
  static inline std::map<UINT, std::function<LRESULT(NMHDR*)>> answers;
  static inline std::function<LRESULT(UINT, WPARAM, LPARAM)> other;

  static LRESULT host(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::vector<Notification> notificationsWith(UINT code) const {
    std::vector<Notification> found;
    for (const auto& n : notifications) {
      if (n.code == code) found.push_back(n);
    }
    return found;
  }

 protected:
  void SetUp() override;
  void TearDown() override;

  HWND make(LPCWSTR className, DWORD style, int x, int y, int width, int height, int id = 100,
            LPCWSTR text = nullptr);
  // A tap at a point of a control's client area.
  static bool tapAt(HWND control, int x, int y);

  TempDevice device_;
  HWND host_ = nullptr;
};

}  // namespace hdk::testing
