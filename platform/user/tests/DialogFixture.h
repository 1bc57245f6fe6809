// A handheld with the sample dialog of data/dialogs.rc open, and what its
// dialog procedure was told.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "dialogs.h"
#include "win32/dialogs.h"

namespace hdk::testing {

struct Command {
  int id;
  int code;
  HWND control;
  bool operator==(const Command&) const = default;
};

class DialogFixture : public ::testing::Test {
 public:
  static inline std::vector<Command> commands;
  static inline LPARAM initParam = 0;
  static inline HWND initFocus = nullptr;
  // The keys that reached the dialog's own procedure.
  static inline std::vector<WPARAM> keysDown;
  // The dialog keeps the focus it is given, rather than handing it to the
  // control that had it last.
  static inline bool keepsFocus = false;
  // What the dialog does on a command besides recording it.
  static inline std::function<void(HWND dialog, const Command&)> onCommand;

  // Records commands; OK and Cancel end the dialog.
  static INT_PTR recorder(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      initParam = lParam;
      initFocus = reinterpret_cast<HWND>(wParam);
      return TRUE;
    }
    if (message == WM_KEYDOWN) keysDown.push_back(wParam);
    if (message == WM_SETFOCUS && keepsFocus) return TRUE;
    if (message == WM_COMMAND) {
      commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
      if (onCommand) onCommand(dialog, commands.back());
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    }
    return FALSE;
  }

 protected:
  void SetUp() override {
    commands.clear();
    keysDown.clear();
    keepsFocus = false;
    onCommand = nullptr;
  }
  void TearDown() override {
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
  }

  HWND open() {
    dialog_ = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(IDD_SAMPLE), nullptr, recorder, 42);
    HandheldDriver::pump();
    return dialog_;
  }

  // A tap at the middle of a control, on the screen.
  static bool tapOn(HWND control, int dx = -1, int dy = -1) {
    RECT r;
    GetWindowRect(control, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    return HandheldDriver::tap(r.left + (dx < 0 ? w / 2 : dx), r.top + (dy < 0 ? h / 2 : dy));
  }

  std::vector<Command> commandsWithCode(int code) const {
    std::vector<Command> found;
    for (const auto& c : commands) {
      if (c.code == code) found.push_back(c);
    }
    return found;
  }

  TempDevice device_;
  HWND dialog_ = nullptr;
};

}  // namespace hdk::testing
