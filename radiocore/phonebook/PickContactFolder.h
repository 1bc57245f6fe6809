// The contact picker's folder: the phone-book module puts the picked contact
// in it and calls notifyChanged, which answers the object that asked.
#pragma once

#include "FolderImpl.h"

namespace GSM {
class PhoneBook;
}

class PickContactFolder : public FolderImpl {
 public:
  GSM::Result notifyChanged() override;
  void setReceiver(GSM::PhoneBook* receiver) { receiver_ = receiver; }

 private:
  GSM::PhoneBook* receiver_ = nullptr;
};
