// Answers the pop-up menus and modal dialogs a test expects, in order, from
// inside their modal loops; any other one fails the test with its content
// (the menu's items, the dialog's caption and controls) and is closed
// without a choice (a dialog ends with IDCANCEL). Installed for the object's
// life; an expectation still waiting at the end fails the test too.
//
//   hdk::testing::ScriptedModals modals;
//   modals.chooseMenuCommand(2451);
//   modals.pressInDialog(2105, IDOK);
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hdk/ModalResponders.h"

namespace hdk::testing {

class ScriptedModals {
 public:
  ScriptedModals();
  ~ScriptedModals();
  ScriptedModals(const ScriptedModals&) = delete;
  ScriptedModals& operator=(const ScriptedModals&) = delete;

  // The next modal is a pop-up menu; the item with that command (enabled,
  // at any depth) is chosen. A greyed or missing item fails the test.
  void chooseMenuCommand(UINT id);
  // The same by the item's text, '&' marks ignored.
  void chooseMenuText(std::u16string text);
  void dismissMenu();
  // Free form: the answer as a PopupMenuResponder gives it.
  void answerMenu(PopupMenuResponder answer);

  // The next modal is the dialog of that template (0: any); the control is
  // tapped on the screen, or the dialog ends with the value, or `act` drives it.
  void pressInDialog(uint32_t templateId, int controlId);
  void endDialog(uint32_t templateId, INT_PTR value);
  void answerDialog(uint32_t templateId, ModalDialogResponder act);

  std::vector<PopupMenuRequest> menusShown() const;
  std::vector<ModalDialogRequest> dialogsShown() const;

 private:
  struct Expected {
    bool isMenu = true;
    uint32_t templateId = 0;
    std::string what;
    PopupMenuResponder menu;
    ModalDialogResponder dialog;
  };
  std::optional<UINT> answerMenuRequest(const PopupMenuRequest& request);
  void answerDialogRequest(const ModalDialogRequest& request);

  mutable std::mutex mutex_;
  std::deque<Expected> expected_;
  std::vector<PopupMenuRequest> menusShown_;
  std::vector<ModalDialogRequest> dialogsShown_;
  PopupMenuResponder previousMenu_;
  ModalDialogResponder previousDialog_;
};

// What a menu or dialog shows, for failure messages.
std::string describeMenu(const PopupMenuRequest& request);
std::string describeDialog(const ModalDialogRequest& request);

}  // namespace hdk::testing
