// Who answers the pop-up menus and modal dialogs of a process. A test
// installs responders (hdk::testing::ScriptedModals); they are asked from
// inside the modal loop, once the menu or dialog shows and the messages
// waiting for it are handled. A program run by a person has none: the menu
// or dialog waits for the stylus and the keys.
//
// With HDK_MESSAGEBOX=fail in the environment (for programs a test starts),
// a pop-up menu or modal dialog with no responder ends the process with its
// content, as a message box does, instead of waiting for nobody.
//
// With a responder installed no modal loop waits for input that nobody will
// give: when the queue runs dry after the responder's turn, a pop-up menu
// closes without a choice and a modal dialog asks its responder again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/dialogs.h"
#include "win32/menus.h"

namespace hdk {

// An item as the pop-up shows it; a sub-menu's items follow it one level deeper.
struct PopupMenuEntry {
  UINT id = 0;
  std::u16string text;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  int depth = 0;
  bool opensSubmenu = false;
};

struct PopupMenuRequest {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;  // the pop-up on the screen
  POINT at{0, 0};         // the point TrackPopupMenu was given
  UINT flags = 0;
  std::vector<PopupMenuEntry> entries;
};

// The command chosen, 0 to close the menu without a choice, or nullopt to
// leave the choice to the input the responder fed the handheld.
using PopupMenuResponder = std::function<std::optional<UINT>(const PopupMenuRequest&)>;

struct ModalDialogRequest {
  HWND dialog = nullptr;
  HWND owner = nullptr;
  uint32_t templateId = 0;  // 0 for a template named by text
  std::u16string caption;
  // Ends the modal loop with the value, as the dialog's own EndDialog would.
  std::function<void(INT_PTR)> end;
};

// The responder acts on the dialog (presses a control, ends it); it is asked
// again when the dialog is still up once the queue runs dry.
using ModalDialogResponder = std::function<void(const ModalDialogRequest&)>;

// Install (empty: none) and return the previous one.
PopupMenuResponder setPopupMenuResponder(PopupMenuResponder responder);
ModalDialogResponder setModalDialogResponder(ModalDialogResponder responder);
PopupMenuResponder popupMenuResponder();
ModalDialogResponder modalDialogResponder();

// The pop-up's items as a responder sees them.
std::vector<PopupMenuEntry> popupMenuEntries(HMENU menu);

// For every modal dialog loop (DialogBoxParamW, the class library's modal
// dialogs): call when the queue is empty; gives the responder its turn and
// answers whether one is installed (else the loop waits for input as usual).
bool offerModalDialog(const ModalDialogRequest& request);
// For a modal loop that found no responder: ends the process with the
// content when the environment asks for it (see above), else returns.
void failUnansweredModal(const std::u16string& content);

}  // namespace hdk
