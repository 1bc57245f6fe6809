/*
 * Presents the contact index as a folder. Size, lookup and details go to the shared ContactIndex
 * with this folder as the argument, so nothing is held here. Editing calls fail with
 * kNotImplemented instead of reaching the inherited list.
 */
#include "OutlookFolder.h"

#include "ContactIndex.h"
#include "PhoneBookCodes.h"

namespace {

// The operation's own code goes into the failure, so callers can tell which request was refused.
GSM::Result notImplemented(short functionCode) {
  return GSM::Result(functionCode, PhoneBookCodes::kNotImplemented, GSM::Result::cStringId);
}

}  // namespace

int OutlookFolder::size() { return ContactIndex::get().size(this); }

GSM::Contact* OutlookFolder::get(int index) { return ContactIndex::get().get(this, index); }

GSM::Result OutlookFolder::edit(HWND) { return notImplemented(PhoneBookCodes::kEditFolder); }

GSM::Result OutlookFolder::notifyChanged() { return notImplemented(PhoneBookCodes::kEditFolder); }

GSM::Result OutlookFolder::add(GSM::Contact*) { return notImplemented(PhoneBookCodes::kAddContact); }

GSM::Result OutlookFolder::addNumber(const WCHAR*, int) { return notImplemented(PhoneBookCodes::kAddNumber); }

GSM::Result OutlookFolder::remove(int) { return notImplemented(PhoneBookCodes::kRemoveContact); }

GSM::Result OutlookFolder::clear() { return notImplemented(PhoneBookCodes::kClearFolder); }

GSM::Result OutlookFolder::showDetails(int index) { return ContactIndex::get().showDetails(this, index); }
