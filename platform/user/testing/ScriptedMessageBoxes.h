// Answers the message boxes a test expects, in order, as a person does: the
// box shows on the screen and the chosen button is tapped there. Any other
// box fails the test with its text (and is sent Escape). Installed for the
// object's life; a box still expected at the end fails the test too.
//
//   hdk::testing::ScriptedMessageBoxes boxes;
//   boxes.expect(u"battery", IDOK);
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hdk/MessageBoxes.h"

namespace hdk::testing {

class ScriptedMessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // The next box must contain `textPart` in its text; its button `answer`
  // (IDOK, IDYES, ...) is tapped.
  void expect(std::u16string textPart, int answer);
  // Every box shown so far, expected or not.
  std::vector<MessageBoxRequest> shown() const;

 private:
  void answer(const MessageBoxRequest& request);

  struct Expected {
    std::u16string textPart;
    int answer;
  };
  mutable std::mutex mutex_;
  std::deque<Expected> expected_;
  std::vector<MessageBoxRequest> shown_;
  MessageBoxResponder previous_;
};

// Taps the box's button `button` at its middle on the screen. Fails the test
// when the box has no such button or something else covers it there.
bool tapMessageBoxButton(const MessageBoxRequest& request, int button);

// A responder for a test that decides by the box itself: `choose` names the
// button (IDOK, IDNO, ...), which is then tapped on the screen.
MessageBoxResponder tapping(std::function<int(const MessageBoxRequest&)> choose);

// A message box of any process of the handheld, as the screen shows it: for
// the tests that drive programs running in processes of their own.
struct MessageBoxOnScreen {
  HWND box = nullptr;
  std::u16string caption;
  std::u16string text;
  std::vector<std::pair<std::u16string, RECT>> buttons;  // label, place on the screen
};
// The topmost first.
std::vector<MessageBoxOnScreen> messageBoxesOnScreen();

// Waits (bounded) for a box whose text holds `textPart`, taps its button
// labelled `button` ("Yes", "No", "OK", "Cancel", ...) and waits for the box
// to go. Fails with what the screen shows when no such box or button shows,
// or the box stays.
::testing::AssertionResult answerMessageBox(std::u16string_view textPart, std::u16string_view button,
                                            std::chrono::milliseconds bound = std::chrono::seconds(60));
// Passes when no message box of any process is on the screen (a test that
// met a box it did not answer fails on it).
::testing::AssertionResult noMessageBoxOnScreen();

}  // namespace hdk::testing
