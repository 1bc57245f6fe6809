/*
 * Holds the process-wide callbacks that answer popup menus and modal dialogs in place of a user,
 * and flattens a menu into the entry list such a callback can read. One mutex guards both
 * callbacks; readers get a copy, so a callback runs without the lock. A dialog that finds no
 * callback is reported as unanswered.
 */
#include "hdk/ModalResponders.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "hdk/Text.h"
#include "menus/Menu.h"

namespace hdk {
namespace {

std::mutex gMutex;
// The caller holds gMutex. Allocated and not destroyed, so it stays usable during process exit.
PopupMenuResponder& menuResponder() {
  static auto* current = new PopupMenuResponder;
  return *current;
}
ModalDialogResponder& dialogResponder() {
  static auto* current = new ModalDialogResponder;
  return *current;
}

// Depth first: a submenu's entries directly follow the entry that opens it, one depth higher. The
// depth limit ends the walk if a menu contains itself.
void collect(HMENU handle, int depth, std::vector<PopupMenuEntry>& out) {
  auto menu = user::menus::findMenu(handle);
  if (!menu || depth > 16) return;
  for (const auto& item : menu->items) {
    PopupMenuEntry entry;
    entry.id = item.id;
    entry.text = item.text;
    entry.separator = (item.type & MF_SEPARATOR) != 0;
    entry.grayed = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
    entry.checked = (item.state & MF_CHECKED) != 0;
    entry.depth = depth;
    entry.opensSubmenu = (item.type & MF_POPUP) != 0;
    out.push_back(entry);
    if (entry.opensSubmenu) collect(item.submenu, depth + 1, out);
  }
}

}  // namespace

PopupMenuResponder setPopupMenuResponder(PopupMenuResponder responder) {
  std::lock_guard lock(gMutex);
  // Handed back so that the caller can restore it later.
  PopupMenuResponder previous = std::move(menuResponder());
  menuResponder() = std::move(responder);
  return previous;
}

ModalDialogResponder setModalDialogResponder(ModalDialogResponder responder) {
  std::lock_guard lock(gMutex);
  ModalDialogResponder previous = std::move(dialogResponder());
  dialogResponder() = std::move(responder);
  return previous;
}

PopupMenuResponder popupMenuResponder() {
  std::lock_guard lock(gMutex);
  return menuResponder();
}

ModalDialogResponder modalDialogResponder() {
  std::lock_guard lock(gMutex);
  return dialogResponder();
}

std::vector<PopupMenuEntry> popupMenuEntries(HMENU menu) {
  std::vector<PopupMenuEntry> entries;
  collect(menu, 0, entries);
  return entries;
}

void failUnansweredModal(const std::u16string& content) {
  const char* policy = std::getenv("HDK_MESSAGEBOX");
  // Unless the variable is exactly "fail", this returns and the caller carries on.
  if (!policy || std::string_view(policy) != "fail") return;
  std::fprintf(stderr, "unexpected %s\n", toUtf8(content).c_str());
  std::abort();
}

bool offerModalDialog(const ModalDialogRequest& request) {
  ModalDialogResponder responder = modalDialogResponder();
  if (!responder) {
    failUnansweredModal(u"dialog \"" + request.caption + u"\"");
    return false;
  }
  // Runs on the copy with gMutex free, so the responder may itself install another one.
  responder(request);
  return true;
}

}  // namespace hdk
