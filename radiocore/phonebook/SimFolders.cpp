#include "SimFolders.h"

#include "PhoneBookCodes.h"

namespace {

class EmptySimFolder : public GSM::SimFolder {
 public:
  int getState() override { return 0; }
  GSM::Result updateEntry(int, const WCHAR*, const WCHAR*, int) override { return notImplemented(); }
  GSM::Result insertCopy(int) override { return notImplemented(); }
  GSM::Result removeEntry(int) override { return notImplemented(); }
  void getLengths(int* numberLength, int* textLength) override {
    if (numberLength != nullptr) *numberLength = 0;
    if (textLength != nullptr) *textLength = 0;
  }

  static GSM::Result notImplemented() {
    return GSM::Result(0, PhoneBookCodes::kNotImplemented, GSM::Result::cStringId);
  }
};

EmptySimFolder& sim() {
  static EmptySimFolder folder;
  return folder;
}

EmptySimFolder& simCopy() {
  static EmptySimFolder folder;
  return folder;
}

}  // namespace

GSM::SimFolder* simFolder() { return &sim(); }
GSM::SimFolder* simFolderForOutlook() { return &simCopy(); }
void resetSimFolder() {}
GSM::Result readSimPhoneBook() { return EmptySimFolder::notImplemented(); }
GSM::Result writeSimPhoneBook(bool) { return EmptySimFolder::notImplemented(); }
GSM::Result exportSimFolderToOutlook(GSM::Folder*, GSM::PhoneNumber::Id) { return EmptySimFolder::notImplemented(); }
GSM::Result importSimFolderFromOutlook(GSM::Folder*) { return EmptySimFolder::notImplemented(); }
GSM::Result simPhoneBookReady() { return GSM::Result(); }
