#include "SimPhoneBook.h"

#include "PhoneBook.h"
#include "SimFolders.h"

SimPhoneBook* SimPhoneBook::get() {
  static SimPhoneBook book;
  return &book;
}

void SimPhoneBook::entryProcessed(int index, const WCHAR* number, const WCHAR* name) {
  SimFolderImpl& folder = simFolderImpl();
  if (number != nullptr && number[0] != 0) folder.updateEntry(index, name, number, index);
  const int size = folder.size();
  GSM::PhoneBook::handlerList().forEach(
      [index, size](GSM::PhoneBook& handler) { handler.eventSimEntryProcessed(index + 1, size); });
}

void SimPhoneBook::setFoldersEmpty() { resetSimFolder(); }

void SimPhoneBook::checkUsable() { simPhoneBookReady(); }
