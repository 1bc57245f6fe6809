/*
 * Connects the public GSM::PhoneBook interface to the static PhoneBookImpl and keeps the list of
 * handlers that receive its events. Requests pass straight through; events come back by way of
 * handlerList.
 */
#include "PhoneBook.h"

#include "PhoneBookImpl.h"

namespace GSM {

// A local static is built on first use, so the list exists even for handlers created during static
// initialisation.
EventHandlerList<PhoneBook>& PhoneBook::handlerList() {
  static EventHandlerList<PhoneBook> handlers;
  return handlers;
}

// Compares addresses without touching the object, so a pointer to a destroyed handler may be asked
// about.
bool PhoneBook::isHandler(const PhoneBook* handler) {
  bool found = false;
  handlerList().forEach([&found, handler](PhoneBook& each) { found = found || &each == handler; });
  return found;
}

Result PhoneBook::setCurrentFolder(int id) { return PhoneBookImpl::setCurrentFolder(id); }
Folder* PhoneBook::getFolder(SpecialFolderId id) { return PhoneBookImpl::getFolder(id); }
SimFolder* PhoneBook::getSimFolder() { return PhoneBookImpl::getSimFolder(); }
SimFolder* PhoneBook::getSimFolderForOutlook() { return PhoneBookImpl::getSimFolderForOutlook(); }
// Passes this object along as the receiver, which later gets the choice through
// eventPickedContact.
Result PhoneBook::pickContact(HWND owner, const WCHAR* title) { return PhoneBookImpl::pickContact(this, owner, title); }
Result PhoneBook::findContacts(const WCHAR* text) { return PhoneBookImpl::findContacts(text); }
int PhoneBook::findLetter(WCHAR letter) { return PhoneBookImpl::findLetter(letter); }
Result PhoneBook::readSim() { return PhoneBookImpl::readSim(); }
Result PhoneBook::writeSim(bool fromOutlookCopy) { return PhoneBookImpl::writeSim(fromOutlookCopy); }
Result PhoneBook::exportSimToOutlook(Folder* folder, PhoneNumber::Id id) {
  return PhoneBookImpl::exportSimToOutlook(folder, id);
}
Result PhoneBook::importSimFromOutlook(Folder* folder) { return PhoneBookImpl::importSimFromOutlook(folder); }
Contact* PhoneBook::lookup(const WCHAR* number) { return PhoneBookImpl::lookup(number); }

}  // namespace GSM
