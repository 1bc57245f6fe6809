/*
 * Keeps a folder's contacts in a list that owns them. Whatever is added is copied first,
 * insertCopy puts the copy in the list or deletes it, and remove and clear delete what they take
 * out. Callers therefore keep ownership of the contacts they pass.
 */
#include "FolderImpl.h"

#include <new>

#include "PhoneBook.h"
#include "PhoneBookCodes.h"
#include "PhoneBookModule.h"

using PhoneBookCodes::failed;

// A ContactImpl goes through its own copy constructor; another implementation is converted through
// the interface. Null means no memory, which insertCopy reports.
ContactImpl* copyContact(GSM::Contact* contact) {
  if (auto* own = dynamic_cast<ContactImpl*>(contact)) return new (std::nothrow) ContactImpl(*own);
  return new (std::nothrow) ContactImpl(contact);
}

// Inside this destructor the call reaches FolderImpl's clear even for an OutlookFolder, whose
// override refuses, so copies inserted there are freed too.
FolderImpl::~FolderImpl() { clear(); }

const WCHAR* FolderImpl::getName() { return name_.isEmpty() ? u"" : name_.getText(); }

GSM::Result FolderImpl::edit(HWND owner) { return editFolderInModule(this, owner); }

GSM::Result FolderImpl::notifyChanged() {
  GSM::PhoneBook::handlerList().forEach([this](GSM::PhoneBook& handler) { handler.eventFolderChanged(this); });
  return GSM::Result(PhoneBookCodes::kEditFolder);
}

// Owns `copy` from the call on, whether or not the insertion works.
GSM::Result FolderImpl::insertCopy(ContactImpl* copy, int index, GSM::Result result) {
  if (copy == nullptr || !items_.insertAt(index, copy)) {
    delete copy;
    return result(PhoneBookCodes::kNotEnoughMemory, GSM::Result::cStringId);
  }
  return result;
}

GSM::Result FolderImpl::add(GSM::Contact* contact) {
  if (contact == nullptr) return failed(PhoneBookCodes::kAddContact, PhoneBookCodes::kNullParameter);
  return insertCopy(copyContact(contact), items_.count(), GSM::Result(PhoneBookCodes::kAddContact));
}

GSM::Result FolderImpl::addNumber(const WCHAR* number, int index) {
  if (index < 0 || index > items_.count()) return failed(PhoneBookCodes::kInsertNumber, PhoneBookCodes::kInvalidIndex);
  if (number == nullptr) return failed(PhoneBookCodes::kInsertNumber, PhoneBookCodes::kNullParameter);
  return insertCopy(new (std::nothrow) ContactImpl(number), index, GSM::Result(PhoneBookCodes::kInsertNumber));
}

GSM::Result FolderImpl::insert(GSM::Contact* contact, int index) {
  // An index equal to the count is valid and appends; remove, in contrast, needs an existing
  // entry.
  if (index < 0 || index > items_.count()) return failed(PhoneBookCodes::kInsertContact, PhoneBookCodes::kInvalidIndex);
  if (contact == nullptr) return failed(PhoneBookCodes::kInsertContact, PhoneBookCodes::kNullParameter);
  return insertCopy(copyContact(contact), index, GSM::Result(PhoneBookCodes::kInsertContact));
}

GSM::Result FolderImpl::remove(int index) {
  if (index < 0 || index >= items_.count()) return failed(PhoneBookCodes::kRemoveContact, PhoneBookCodes::kInvalidIndex);
  // The contact is deleted while the list still holds its pointer; afterwards ownAt could no
  // longer reach it.
  delete ownAt(index);
  items_.removeAt(index);
  return GSM::Result(PhoneBookCodes::kRemoveContact);
}

GSM::Result FolderImpl::clear() {
  while (items_.count() > 0) {
    delete ownAt(items_.count() - 1);
    items_.removeAt(items_.count() - 1);
  }
  return GSM::Result(PhoneBookCodes::kClearFolder);
}

GSM::Result FolderImpl::showDetails(int) { return failed(PhoneBookCodes::kShowDetails, PhoneBookCodes::kNotImplemented); }
