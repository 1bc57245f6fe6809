// Answers the message boxes a test expects, in order, and fails the test on
// any other box with its text. Installed for the object's life; a box still
// expected at the end fails the test too.
//
//   hdk::testing::ScriptedMessageBoxes boxes;
//   boxes.expect(u"battery", IDOK);
#pragma once

#include <deque>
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

  // The next box must contain `textPart` in its text; it is answered `answer`.
  void expect(std::u16string textPart, int answer);
  // Every box shown so far, expected or not.
  std::vector<MessageBoxRequest> shown() const;

 private:
  int answer(const MessageBoxRequest& request);

  struct Expected {
    std::u16string textPart;
    int answer;
  };
  mutable std::mutex mutex_;
  std::deque<Expected> expected_;
  std::vector<MessageBoxRequest> shown_;
  MessageBoxResponder previous_;
};

}  // namespace hdk::testing
