#include "PickContactFolder.h"

#include "PhoneBook.h"

GSM::Result PickContactFolder::notifyChanged() {
  // A receiver destroyed before the answer is no longer a handler.
  if (receiver_ != nullptr && GSM::PhoneBook::isHandler(receiver_)) {
    receiver_->eventPickedContact(ownCount() > 0 ? ownAt(0) : nullptr);
  }
  return FolderImpl::notifyChanged();
}
