/*
 * Answers message boxes for tests by tapping their buttons on the screen, along two paths. Within
 * the responder path, ScriptedMessageBoxes or a tapping() responder receives a request, picks a
 * button id and hands it to tapMessageBoxButton, and trouble is recorded with ADD_FAILURE. The
 * other path needs no request: answerMessageBox polls the shared window list, finds a box by its
 * text and a button by its label, and reports through its AssertionResult. The scripted object's
 * queue and record of boxes are shared state under its mutex.
 */
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "SharedWindows.h"
#include "hdk/Input.h"
#include "hdk/Text.h"
#include "win32/dialogs.h"

namespace hdk::testing {
namespace {

// Gives the caption in quotes and then the text, for failure messages.
std::string describe(const MessageBoxRequest& request) {
  return "\"" + toUtf8(request.caption) + "\": " + toUtf8(request.text);
}

// What a person does with a box that should not be there: Escape.
void pressEscape() {
  input::key(VK_ESCAPE, true);
  input::key(VK_ESCAPE, false);
}

}  // namespace

// Returns false after recording a failure, or the result of the tap itself. It does not wait for
// the box to close.
bool tapMessageBoxButton(const MessageBoxRequest& request, int button) {
  HWND control = request.box ? GetDlgItem(request.box, button) : nullptr;
  if (!control || !IsWindowVisible(control)) {
    ADD_FAILURE() << "message box " << describe(request) << " has no button "
                  << toUtf8(messageBoxButtonLabel(button)) << " (" << button << ")";
    // ADD_FAILURE records and carries on, so the box still has to be dismissed here.
    pressEscape();
    return false;
  }
  RECT place{};
  GetWindowRect(control, &place);
  const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  // A tap lands on whatever is topmost at that point, so a covered button would send it to another
  // window.
  if (input::topLevelWindowAt(middle) != request.box) {
    ADD_FAILURE() << "the button " << toUtf8(messageBoxButtonLabel(button)) << " of message box " << describe(request)
                  << " is not in sight at (" << middle.x << ", " << middle.y << ")";
    pressEscape();
    return false;
  }
  return input::tap(middle);
}

MessageBoxResponder tapping(std::function<int(const MessageBoxRequest&)> choose) {
  return [choose = std::move(choose)](const MessageBoxRequest& request) {
    // The result can be dropped, since a missing or covered button has already been recorded as a
    // failure.
    tapMessageBoxButton(request, choose(request));
  };
}

ScriptedMessageBoxes::ScriptedMessageBoxes() {
  // The responder holds a bare this, so it must not outlive the object. Nested objects have to go
  // in reverse order of creation, or one would put back a responder whose object is gone.
  previous_ = setMessageBoxResponder([this](const MessageBoxRequest& request) { answer(request); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  // Restored before the leftovers are reported, so new boxes go to the earlier responder again.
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

void ScriptedMessageBoxes::answer(const MessageBoxRequest& request) {
  // 0 means no expectation matched, so it cannot serve as an expected answer.
  int button = 0;
  {
    // Held for the bookkeeping and released before the chosen button is tapped.
    std::lock_guard lock(mutex_);
    // A box still up after its tap is asked about again: the tap missed.
    if (!shown_.empty() && shown_.back().box == request.box) {
      ADD_FAILURE() << "message box " << describe(request) << " stayed up after its button was tapped";
      pressEscape();
      return;
    }
    // Recorded before matching, so shown() lists unexpected boxes as well.
    shown_.push_back(request);
    // Order matters, as just the front of the queue is compared. With "battery" then "memory"
    // expected, a first box about memory is unexpected and both entries stay queued.
    if (!expected_.empty() && request.text.find(expected_.front().textPart) != std::u16string::npos) {
      button = expected_.front().answer;
      expected_.pop_front();
    }
  }
  if (button == 0) {
    ADD_FAILURE() << "unexpected message box " << describe(request);
    pressEscape();
    return;
  }
  tapMessageBoxButton(request, button);
}

namespace {

// Yields, for instance, message box "Setup": Continue? [ Yes No ]; with one such part for each
// box.
std::string describe(const std::vector<MessageBoxOnScreen>& boxes) {
  if (boxes.empty()) return "no message box on the screen";
  std::string out;
  for (const auto& box : boxes) {
    out += "message box \"" + toUtf8(box.caption) + "\": " + toUtf8(box.text) + " [";
    for (const auto& [label, place] : box.buttons) out += " " + toUtf8(label);
    out += " ]; ";
  }
  return out;
}

bool boxIsUp(HWND box) {
  for (const auto& shown : messageBoxesOnScreen()) {
    if (shown.box == box) return true;
  }
  return false;
}

}  // namespace

std::vector<MessageBoxOnScreen> messageBoxesOnScreen() {
  // Boxes and their children come from this one list, so a button is matched to its box without
  // asking the window's own process.
  auto windows = user::SharedWindows::all();
  // The topmost first: a box shown over another is the one a person answers first.
  std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a.second.z > b.second.z; });
  std::vector<MessageBoxOnScreen> boxes;
  for (const auto& [handle, record] : windows) {
    // Keeps visible top-level windows of the message box class.
    if (record.className != u"MessageBox" || !(record.style & WS_VISIBLE) || (record.style & WS_CHILD)) continue;
    MessageBoxOnScreen box;
    box.box = reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
    box.caption = record.title;
    for (const auto& [childHandle, child] : windows) {
      if (child.parent != handle || !(child.style & WS_VISIBLE)) continue;
      // With several visible Static children, the last one in the list supplies the text.
      if (child.className == u"Static") box.text = child.title;
      if (child.className != u"Button") continue;
      // Child rectangles are relative to the box, so its left and top are added: a button at 10,
      // 40, 60, 60 in a box at 30, 100 lies at 40, 140, 90, 160 on the screen.
      RECT place{child.rect[0] + record.rect[0], child.rect[1] + record.rect[1], child.rect[2] + record.rect[0],
                 child.rect[3] + record.rect[1]};
      box.buttons.emplace_back(child.title, place);
    }
    boxes.push_back(std::move(box));
  }
  return boxes;
}

::testing::AssertionResult answerMessageBox(std::u16string_view textPart, std::u16string_view button,
                                            std::chrono::milliseconds bound) {
  // One deadline covers the whole call: waiting for the box, for its button to be uncovered and
  // for the box to go. It is tested after a look has failed, so even a bound of zero gets one
  // look.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // Taken afresh each round, as boxes and buttons may appear or move between looks.
    const auto boxes = messageBoxesOnScreen();
    for (const auto& box : boxes) {
      if (box.text.find(textPart) == std::u16string::npos) continue;
      for (const auto& [label, place] : box.buttons) {
        // The label must match exactly, unlike the box's text, where a part is enough.
        if (label != button) continue;
        const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        if (input::topLevelWindowAt(middle) != box.box) {
          // Covered, or the box not yet raised: looked at again.
          if (std::chrono::steady_clock::now() > deadline) {
            return ::testing::AssertionFailure() << "the button " << toUtf8(button) << " is covered: " << describe(boxes);
          }
          // Leaves the button loop alone; a further box with matching text is still tried before
          // the next round.
          break;
        }
        // The tap's result is not consulted; the box leaving the screen is what counts as success.
        input::tap(middle);
        // Gone once it is off the screen and has handed the front back (to
        // its owner, or the window below): what a person does next goes there.
        while (boxIsUp(box.box) || GetForegroundWindow() == box.box) {
          if (std::chrono::steady_clock::now() > deadline) {
            return ::testing::AssertionFailure() << "the box stayed after a tap on " << toUtf8(button) << ": "
                                                 << describe(messageBoxesOnScreen());
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionSuccess();
      }
      // Its buttons may not be listed yet: the box is looked at again.
      if (std::chrono::steady_clock::now() > deadline) {
        return ::testing::AssertionFailure() << "no button " << toUtf8(button) << ": " << describe(boxes);
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "no message box with \"" << toUtf8(textPart) << "\": " << describe(boxes);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

::testing::AssertionResult noMessageBoxOnScreen() {
  // Looks once without waiting, so a box that comes up later is not noticed.
  const auto boxes = messageBoxesOnScreen();
  if (boxes.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "unanswered " << describe(boxes);
}

}  // namespace hdk::testing
