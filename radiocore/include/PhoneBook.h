// The phone book: one view of the handheld's Outlook contacts and the SIM
// card's phone book. An object of a class derived from GSM::PhoneBook receives
// the phone book's events from construction to destruction (a copy does not),
// on the user-interface thread.
#pragma once

#include "EventHandlerList.h"
#include "Folder.h"
#include "SimFolder.h"

namespace GSM {

class PhoneBook : public RegisteredHandler<PhoneBook> {
 public:
  enum SpecialFolderId : int32_t {
    cCurrentFolder = 0,
    cRootFolder = 1,
    cContactFolder = 2,
    cRecipientFolder = 3,
    cPickerFolder = 4,
  };

  PhoneBook() = default;
  PhoneBook(const PhoneBook& other) = default;
  PhoneBook& operator=(const PhoneBook& other) = default;

  virtual void eventPickedContact(Contact*) {}
  virtual void eventSpecialFolderChanged(SpecialFolderId) {}
  virtual void eventFolderChanged(Folder*) {}
  virtual void eventSimCompletion(Result&) {}
  virtual void eventSimEntryProcessed(int, int) {}

  static Result setCurrentFolder(int id);
  static Folder* getFolder(SpecialFolderId id);
  static SimFolder* getSimFolder();
  static SimFolder* getSimFolderForOutlook();
  // The answer comes to this object through eventPickedContact.
  Result pickContact(HWND owner, const WCHAR* title);
  static Result findContacts(const WCHAR* text);
  static int findLetter(WCHAR letter);
  static Result readSim();
  static Result writeSim(bool fromOutlookCopy);
  static Result exportSimToOutlook(Folder* folder, PhoneNumber::Id id);
  static Result importSimFromOutlook(Folder* folder);
  static Contact* lookup(const WCHAR* number);

  static EventHandlerList<PhoneBook>& handlerList();
  // Whether the object is still a registered handler.
  static bool isHandler(const PhoneBook* handler);

 protected:
  ~PhoneBook() = default;
};

}  // namespace GSM
