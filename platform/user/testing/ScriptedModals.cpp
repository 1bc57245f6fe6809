/*
 * Answers pop-up menus and modal dialogs from a queue of expectations that a test fills
 * beforehand. The constructor puts its own responders in place of the current ones and the
 * destructor puts those back. When a modal opens, its request is recorded and compared with the
 * front of the queue alone; a match is removed and its stored function supplies the choice or
 * drives the dialog. One mutex guards the queue and the records, and it is released before a
 * stored function runs.
 */
#include "ScriptedModals.h"

#include <gtest/gtest.h>

#include "hdk/Text.h"
#include "OwnWindowTaps.h"

namespace hdk::testing {
namespace {

// Drops each '&' that has a character after it and keeps that character unread, so "&Call" gives
// "Call" and "R&&D" gives "R&D". A '&' at the very end stays.
std::u16string withoutMnemonics(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::u16string windowText(HWND window) {
  // One more than the length, because GetWindowTextW counts the terminating null in the size it is
  // given. Its result leaves the null out, so the resize below cuts it off again.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The entry a choice names, or null.
const PopupMenuEntry* entryFor(const PopupMenuRequest& request, const std::function<bool(const PopupMenuEntry&)>& match) {
  for (const auto& entry : request.entries) {
    // Separators and entries that open a submenu carry no command to choose, so they can't match
    // even when their id or text would.
    if (!entry.separator && !entry.opensSubmenu && match(entry)) return &entry;
  }
  return nullptr;
}

// Chooses the matching entry when it is enabled; fails the test otherwise.
PopupMenuResponder choose(std::function<bool(const PopupMenuEntry&)> match, std::string what) {
  return [match = std::move(match), what = std::move(what)](const PopupMenuRequest& request) -> std::optional<UINT> {
    const PopupMenuEntry* entry = entryFor(request, match);
    if (!entry) {
      ADD_FAILURE() << "pop-up menu has no item " << what << ": " << describeMenu(request);
      // Zero closes the menu without a choice, so the modal loop ends and the test goes on to
      // report its failure.
      return 0u;
    }
    if (entry->grayed) {
      ADD_FAILURE() << "pop-up menu item " << what << " is greyed: " << describeMenu(request);
      return 0u;
    }
    return entry->id;
  };
}

}  // namespace

std::string describeMenu(const PopupMenuRequest& request) {
  std::string out = "[";
  for (const auto& entry : request.entries) {
    // The size is 1 while only the bracket is there, so the first entry gets no comma.
    if (out.size() > 1) out += ", ";
    // Two spaces for each level, so the items of a submenu stand indented after the entry that
    // opens it.
    out += std::string(static_cast<size_t>(entry.depth) * 2, ' ');
    if (entry.separator) {
      out += "----";
      continue;
    }
    out += "\"" + toUtf8(entry.text) + "\"";
    if (!entry.opensSubmenu) out += " " + std::to_string(entry.id);
    if (entry.grayed) out += " greyed";
    if (entry.checked) out += " checked";
  }
  return out + "]";
}

std::string describeDialog(const ModalDialogRequest& request) {
  std::string out = "dialog " + std::to_string(request.templateId) + " \"" + toUtf8(request.caption) + "\" {";
  // Every control with its id and text (no call lists a window's children).
  int shown = 0;
  // Tries every 16-bit id and stops early once 64 controls are listed, which bounds the length of
  // the message.
  for (int id = 0; id <= 0xFFFF && shown < 64; ++id) {
    HWND control = GetDlgItem(request.dialog, id);
    if (!control) continue;
    out += (shown++ ? ", " : " ") + std::to_string(id) + " \"" + toUtf8(windowText(control)) + "\"";
  }
  return out + " }";
}

ScriptedModals::ScriptedModals() {
  previousMenu_ = setPopupMenuResponder([this](const PopupMenuRequest& r) { return answerMenuRequest(r); });
  previousDialog_ = setModalDialogResponder([this](const ModalDialogRequest& r) { answerDialogRequest(r); });
}

ScriptedModals::~ScriptedModals() {
  // The earlier responders go back first, so no new modal reaches this object while its leftovers
  // are reported.
  setPopupMenuResponder(std::move(previousMenu_));
  setModalDialogResponder(std::move(previousDialog_));
  for (const auto& left : expected_) ADD_FAILURE() << "never shown: " << left.what;
}

void ScriptedModals::chooseMenuCommand(UINT id) {
  std::string what = "command " + std::to_string(id);
  answerMenu(choose([id](const PopupMenuEntry& e) { return e.id == id; }, what));
  // answerMenu takes the same non-recursive mutex, so it can be locked here only after that call
  // returns. The new entry is the last one, and its general description is replaced by one naming
  // the item.
  std::lock_guard lock(mutex_);
  expected_.back().what = "pop-up menu with " + what;
}

void ScriptedModals::chooseMenuText(std::u16string text) {
  std::string what = "\"" + toUtf8(text) + "\"";
  answerMenu(choose([text](const PopupMenuEntry& e) { return withoutMnemonics(e.text) == withoutMnemonics(text); },
                    what));
  std::lock_guard lock(mutex_);
  expected_.back().what = "pop-up menu with " + what;
}

void ScriptedModals::dismissMenu() {
  answerMenu([](const PopupMenuRequest&) -> std::optional<UINT> { return 0u; });
}

void ScriptedModals::answerMenu(PopupMenuResponder answer) {
  std::lock_guard lock(mutex_);
  expected_.push_back({true, 0, "pop-up menu", std::move(answer), {}});
}

void ScriptedModals::pressInDialog(uint32_t templateId, int controlId) {
  answerDialog(templateId, [controlId](const ModalDialogRequest& request) {
    HWND control = GetDlgItem(request.dialog, controlId);
    if (!control) {
      ADD_FAILURE() << "no control " << controlId << " in " << describeDialog(request);
      // Without this the dialog's modal loop would go on waiting for a choice that never comes.
      request.end(IDCANCEL);
      return;
    }
    // The tap only presses the control; ending the dialog is left to whatever the dialog does with
    // that press.
    if (!tapControl(control)) {
      ADD_FAILURE() << "control " << controlId << " is not in sight to tap in " << describeDialog(request);
      request.end(IDCANCEL);
    }
  });
}

void ScriptedModals::endDialog(uint32_t templateId, INT_PTR value) {
  answerDialog(templateId, [value](const ModalDialogRequest& request) { request.end(value); });
}

void ScriptedModals::answerDialog(uint32_t templateId, ModalDialogResponder act) {
  std::lock_guard lock(mutex_);
  expected_.push_back({false, templateId, "dialog " + std::to_string(templateId), {}, std::move(act)});
}

std::vector<PopupMenuRequest> ScriptedModals::menusShown() const {
  // The copy is made under the lock, so a caller can walk through it while further modals are
  // recorded.
  std::lock_guard lock(mutex_);
  return menusShown_;
}

std::vector<ModalDialogRequest> ScriptedModals::dialogsShown() const {
  std::lock_guard lock(mutex_);
  return dialogsShown_;
}

std::optional<UINT> ScriptedModals::answerMenuRequest(const PopupMenuRequest& request) {
  PopupMenuResponder answer;
  {
    std::lock_guard lock(mutex_);
    menusShown_.push_back(request);
    // A dialog at the front is left in the queue, so a menu that comes too early is unexpected and
    // the dialog can still be answered later.
    if (!expected_.empty() && expected_.front().isMenu) {
      answer = std::move(expected_.front().menu);
      expected_.pop_front();
    }
  }
  if (!answer) {
    ADD_FAILURE() << "unexpected pop-up menu " << describeMenu(request);
    return 0u;
  }
  // Called with the mutex released, so an answer may itself use this object, for example to queue
  // the next modal.
  return answer(request);
}

void ScriptedModals::answerDialogRequest(const ModalDialogRequest& request) {
  ModalDialogResponder act;
  {
    std::lock_guard lock(mutex_);
    dialogsShown_.push_back(request);
    if (!expected_.empty() && !expected_.front().isMenu &&
        (expected_.front().templateId == 0 || expected_.front().templateId == request.templateId)) {
      act = std::move(expected_.front().dialog);
      expected_.pop_front();
    }
  }
  if (!act) {
    ADD_FAILURE() << "unexpected " << describeDialog(request);
    request.end(IDCANCEL);
    return;
  }
  act(request);
}

}  // namespace hdk::testing
