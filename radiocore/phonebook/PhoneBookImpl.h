// The phone book behind GSM::PhoneBook: its folders, its start and stop with
// the library, and the calls that reach it from the library's receiver window.
#pragma once

#include "FolderImpl.h"
#include "OutlookFolder.h"
#include "PhoneBook.h"
#include "PickContactFolder.h"
#include "RootOutlookFolder.h"

class PhoneBookImpl {
 public:
  // The library's instance; the receiver window calls through it.
  static PhoneBookImpl* get();
  virtual ~PhoneBookImpl();

  // Opens the Outlook store with the library's receiver window and builds the
  // contact index. `window` is not used.
  static GSM::Result Init(HWND window);
  static GSM::Result Exit();
  static bool isInited() { return bInited; }
  // A change notification of the object store naming database `oid`.
  static void databaseChanged(DWORD oid);

  static GSM::Result setCurrentFolder(int id);
  static GSM::Folder* getFolder(GSM::PhoneBook::SpecialFolderId id);
  static GSM::SimFolder* getSimFolder();
  static GSM::SimFolder* getSimFolderForOutlook();
  static GSM::Result pickContact(GSM::PhoneBook* receiver, HWND owner, const WCHAR* title);
  static GSM::Result findContacts(const WCHAR* text);
  static int findLetter(WCHAR letter);
  static GSM::Result readSim();
  static GSM::Result writeSim(bool fromOutlookCopy);
  static GSM::Result exportSimToOutlook(GSM::Folder* folder, GSM::PhoneNumber::Id id);
  static GSM::Result importSimFromOutlook(GSM::Folder* folder);
  static GSM::Result simIsReady();
  // The contact holding the number, with that number in its national form;
  // null when none. The returned contact is overwritten by the next lookup.
  static GSM::Contact* lookup(const WCHAR* number);

 private:
  static void InitFolders();

  static RootOutlookFolder RootFolder;
  static OutlookFolder SubFolder;
  static FolderImpl SpecFolders[3];
  static PickContactFolder mPicker;
  static GSM::Folder* pCurrentFolder;
  static bool bInited;
};
