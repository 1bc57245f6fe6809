/*
 * Exercises contacts and folders held in memory, without any contact database. The first tests
 * build contacts and compare composed names, number lists and default numbers. The folder test
 * then shows that contacts are stored as copies and that bad arguments come back as error codes in
 * a GSM::Result. The last test connects a picker folder with event handlers, which take part in
 * notifications from construction to destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContactImpl.h"
#include "FolderImpl.h"
#include "PhoneBook.h"
#include "PickContactFolder.h"

namespace {

std::u16string text(const WCHAR* value) { return value != nullptr ? std::u16string(value) : u"<null>"; }

// The number given to the constructor becomes a mobile number and the default, which is why the
// tests below see "0171", "m" and "mobile" without setting either.
ContactImpl smithAnna() {
  ContactImpl contact(u"0171");
  contact.setSurname(u"Smith");
  contact.setText(ContactImpl::cGivenName, u"Anna");
  contact.setText(ContactImpl::cInitials, u"AS");
  contact.setText(ContactImpl::cFileAs, u"Smith, Anna");
  return contact;
}

TEST(ContactName, FormatsModesAndExtrasComposeAsTheNameBuilderDefines) {
  ContactImpl anna = smithAnna();
  struct Case {
    int format, mode;
    const WCHAR* extra;
    std::u16string expected;
  };
  // Format picks the name, mode what follows it: 0 nothing, 1 the default number, 2 its short
  // kind, 3 its long kind. Number or kind and the extra share one pair of brackets, so format 4,
  // mode 1 and "old" give "Anna Smith (0171, old)". With no name the brackets go too, leaving
  // "0171, x".
  const Case cases[] = {
      {5, 0, nullptr, u"Smith, Anna"},
      {4, 2, nullptr, u"Anna Smith (m)"},
      {4, 3, nullptr, u"Anna Smith (mobile)"},
      {6, 0, nullptr, u"Smith"},  // no title: format 3
      {4, 1, u"old", u"Anna Smith (0171, old)"},
      {4, 0, u"old", u"Anna Smith (old)"},
      {4, 0, u"", u"Anna Smith"},
      {1, 0, nullptr, u"AS"},
      {8, 0, nullptr, u"Smith, Anna"},
      {0, 1, u"x", u"0171, x"},  // no name: the number, then the extra
      {0, 0, u"x", u"x"},
      {4, 9, nullptr, u""},  // an unknown mode names nothing
      // A format outside 0..8 names nothing instead of indexing past the tables.
      {9, 0, nullptr, u""},
      {-1, 0, nullptr, u""},
      {1000, 1, nullptr, u"0171"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(anna.getName(c.format, c.mode, false, c.extra)), c.expected) << c.format << "," << c.mode;
  }
}

TEST(ContactName, CompanyNamelessAndNoDefaultContacts) {
  ContactImpl acme;
  acme.setText(ContactImpl::cCompany, u"Acme");
  acme.setNameKind(3);
  acme.appendNumber(u"555", GSM::PhoneNumber::cWork);
  // appendNumber leaves the default as it was, so the default has to be set before mode 2 can name
  // a kind.
  acme.setDefaultNumber(GSM::PhoneNumber::cWork);
  EXPECT_EQ(text(acme.getName(5, 2, false, nullptr)), u"Acme (w)");

  ContactImpl nameless(u"0172");
  // With the third argument true, a contact without a name answers with its number even in mode 0;
  // with false the text is empty.
  EXPECT_EQ(text(nameless.getName(4, 0, true, nullptr)), u"0172");
  EXPECT_EQ(text(nameless.getName(4, 0, false, nullptr)), u"");

  ContactImpl anna = smithAnna();
  anna.setDefaultNumber(GSM::PhoneNumber::cNone);
  // Without a default number mode 1 has nothing to add, and the brackets are left out as well.
  EXPECT_EQ(text(anna.getName(4, 1, false, nullptr)), u"Anna Smith");
  EXPECT_EQ(text(GSM::PhoneNumber::getIdName(GSM::PhoneNumber::cHome, false)), u"h");
  EXPECT_EQ(text(GSM::PhoneNumber::getIdName(GSM::PhoneNumber::cHome, true)), u"home");
}

TEST(ContactNumbers, SetNumberAssignCopyAndSameNumber) {
  ContactImpl contact;
  contact.appendNumber(u"1", GSM::PhoneNumber::cHome);
  contact.appendNumber(u"2", GSM::PhoneNumber::cWork);
  contact.appendNumber(u"3", GSM::PhoneNumber::cHome);
  // setNumber changes every entry of the given kind, so both home numbers become 9. A kind the
  // contact lacks is appended, as the pager number is, and cNone adds nothing. That leaves four
  // entries, the last at index 3.
  contact.setNumber(GSM::PhoneNumber::cHome, u"9");
  contact.setNumber(GSM::PhoneNumber::cPager, u"4");
  contact.setNumber(GSM::PhoneNumber::cNone, u"5");
  std::vector<std::u16string> numbers;
  for (int i = 0; i < contact.getNumbers()->size(); ++i) numbers.push_back(contact.getNumbers()->get(i)->getNumber());
  EXPECT_EQ(numbers, (std::vector<std::u16string>{u"9", u"2", u"9", u"4"}));
  EXPECT_EQ(contact.getNumbers()->get(4), nullptr);
  EXPECT_EQ(contact.getDefaultNumber(), GSM::PhoneNumber::cNone);
  contact.chooseFirstNumber();
  EXPECT_EQ(contact.getDefaultNumber(), GSM::PhoneNumber::cHome);

  // A default the copy's numbers do not have is not taken over.
  ContactImpl source(u"+49 171");
  source.setDefaultNumber(GSM::PhoneNumber::cCar);
  ContactImpl target;
  target.assign(source);
  EXPECT_EQ(target.getDefaultNumber(), GSM::PhoneNumber::cNone);
  source.setDefaultNumber(GSM::PhoneNumber::cMobile);
  target.assign(source);
  EXPECT_EQ(target.getDefaultNumber(), GSM::PhoneNumber::cMobile);

  ContactImpl sameDigits(u"+49-171");
  // The comparison ignores separators but does not convert between forms: "+49 171" equals
  // "+49-171", while "0171" counts as a different number. A contact without numbers matches
  // nothing.
  EXPECT_TRUE(source.sameNumber(sameDigits));
  ContactImpl national(u"0171");
  EXPECT_FALSE(source.sameNumber(national));
  ContactImpl none;
  EXPECT_FALSE(source.sameNumber(none));
}

TEST(LibraryFolder, ContactsAreCopiedInsertedAndRemovedWithTheirErrors) {
  FolderImpl folder;
  ContactImpl anna = smithAnna();
  EXPECT_EQ(folder.add(nullptr).errorCode(), 4218u);
  ASSERT_TRUE(folder.add(&anna).isOk());
  anna.setSurname(u"Changed");  // the folder holds its own copy
  EXPECT_EQ(text(folder.get(0)->getName(3, 0, false, nullptr)), u"Smith");

  // Positions 0 to size() are valid for adding, where size() means the end; one more is refused
  // with 4219. For remove the last valid position is size() - 1.
  EXPECT_TRUE(folder.addNumber(u"1", folder.size()).isOk());  // appends
  const GSM::Result tooFar = folder.addNumber(u"2", folder.size() + 1);
  EXPECT_EQ(tooFar.errorCode(), 4219u);
  EXPECT_EQ(tooFar.functionCode(), 18);
  EXPECT_EQ(folder.addNumber(nullptr, 0).errorCode(), 4218u);
  EXPECT_TRUE(folder.insert(&anna, 0).isOk());
  EXPECT_EQ(folder.insert(&anna, -1).errorCode(), 4219u);
  ASSERT_EQ(folder.size(), 3);
  // Inserting at 0 moved the earlier entries up. The order is now the changed copy, the first copy
  // of Smith, and the bare number 1.
  EXPECT_EQ(text(folder.get(0)->getName(3, 0, false, nullptr)), u"Changed");
  EXPECT_EQ(text(folder.get(2)->getName(0, 1, false, nullptr)), u"1");

  EXPECT_EQ(folder.remove(3).errorCode(), 4219u);
  EXPECT_TRUE(folder.remove(0).isOk());
  EXPECT_EQ(folder.size(), 2);
  // Position 0 exists here, so 4204 refuses the operation itself and not the position.
  EXPECT_EQ(folder.showDetails(0).errorCode(), 4204u);
  EXPECT_TRUE(folder.clear().isOk());
  EXPECT_EQ(folder.size(), 0);
  EXPECT_EQ(folder.get(0), nullptr);
}

// Keeps the picked name as a string of its own, so the record does not depend on the contact after
// the event.
class Recorder final : public GSM::PhoneBook {
 public:
  void eventPickedContact(GSM::Contact* contact) override {
    picked.push_back(contact != nullptr ? contact->getName(3, 0, false, nullptr) : u"<none>");
  }
  void eventFolderChanged(GSM::Folder* folder) override { changed.push_back(folder); }
  std::vector<std::u16string> picked;
  std::vector<GSM::Folder*> changed;
};

TEST(PickerFolder, AnswersTheReceiverWhileItIsAHandlerAndTellsEveryHandler) {
  PickContactFolder picker;
  Recorder watcher;
  // Lives on the heap so that it can be destroyed while the picker still has it set as its
  // receiver.
  auto* asker = new Recorder;
  picker.setReceiver(asker);
  ContactImpl anna = smithAnna();
  picker.add(&anna);
  EXPECT_EQ(picker.notifyChanged().functionCode(), 4135);
  EXPECT_EQ(asker->picked, std::vector<std::u16string>{u"Smith"});
  EXPECT_TRUE(watcher.picked.empty());
  EXPECT_EQ(watcher.changed, std::vector<GSM::Folder*>{&picker});

  // A copy of a handler is not one; the original still is.
  Recorder copy(*asker);
  // The copy starts with the events its original had already recorded, so the check compares
  // against this size and not against zero.
  const size_t copied = copy.changed.size();
  picker.clear();
  picker.notifyChanged();
  // An empty picker still answers its receiver, with a null contact.
  EXPECT_EQ(asker->picked, (std::vector<std::u16string>{u"Smith", u"<none>"}));
  EXPECT_EQ(copy.changed.size(), copied);

  delete asker;
  picker.notifyChanged();
  // One event for each of the three notifyChanged calls; add and clear send none themselves.
  EXPECT_EQ(watcher.changed.size(), 3u);
}

}  // namespace
