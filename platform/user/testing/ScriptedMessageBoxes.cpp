#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include "hdk/Text.h"

namespace hdk::testing {

ScriptedMessageBoxes::ScriptedMessageBoxes() {
  previous_ = setMessageBoxResponder([this](const MessageBoxRequest& request) { return answer(request); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  setMessageBoxResponder(std::move(previous_));
  for (const auto& left : expected_) ADD_FAILURE() << "message box never shown: " << toUtf8(left.textPart);
}

void ScriptedMessageBoxes::expect(std::u16string textPart, int answer) {
  std::lock_guard lock(mutex_);
  expected_.push_back({std::move(textPart), answer});
}

std::vector<MessageBoxRequest> ScriptedMessageBoxes::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

int ScriptedMessageBoxes::answer(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  shown_.push_back(request);
  if (!expected_.empty() && request.text.find(expected_.front().textPart) != std::u16string::npos) {
    int result = expected_.front().answer;
    expected_.pop_front();
    return result;
  }
  ADD_FAILURE() << "unexpected message box \"" << toUtf8(request.caption) << "\": " << toUtf8(request.text);
  return defaultMessageBoxButton(request.type);
}

}  // namespace hdk::testing
