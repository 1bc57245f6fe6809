/*
 * Runs the phone book against the contact database of a fresh handheld. Most tests save contacts
 * first and then call start, after which the root folder lists them all and category folders list
 * their members. Searches, letter lookups and folder changes go through static GSM::PhoneBook
 * calls that act on one shared current folder, so the order of the steps inside a test matters.
 * Later tests cover edits through the root folder, lookup by number with the status report text
 * built on it, and changes made by another process.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "ContactCache.h"
#include "PhoneBookFixture.h"
#include "PhoneBookImpl.h"
#include "StatusReportText.h"
#include "hdk/DeviceLog.h"
#include "win32/user.h"

namespace {

using Names = std::vector<std::u16string>;

std::u16string text(const WCHAR* value) { return value != nullptr ? std::u16string(value) : u"<null>"; }

class OutlookFolders : public OnFreshHandheld {};

TEST_F(OutlookFolders, NothingIsHandedOutBeforeTheStartAndTheSpecialFoldersAfterIt) {
  EXPECT_EQ(GSM::PhoneBook::getFolder(GSM::PhoneBook::cPickerFolder), nullptr);
  EXPECT_EQ(GSM::PhoneBook::setCurrentFolder(1).errorCode(), 4220u);
  EXPECT_EQ(GSM::PhoneBook::findContacts(u"a").errorCode(), 4220u);
  EXPECT_EQ(GSM::PhoneBook::findLetter(u'a'), -1);
  EXPECT_EQ(GSM::PhoneBook::lookup(u"0171"), nullptr);
  // Before the start this gives 4220 even for a null argument, so the check for a started phone
  // book comes first. The SIM folder below is available regardless.
  EXPECT_EQ(GSM::PhoneBook::importSimFromOutlook(nullptr).errorCode(), 4220u);
  EXPECT_NE(GSM::PhoneBook::getSimFolder(), nullptr);

  start();
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder), root);
  EXPECT_EQ(root->getId(), 1);
  EXPECT_EQ(GSM::PhoneBook::getFolder(GSM::PhoneBook::cContactFolder)->getId(), 2);
  EXPECT_EQ(GSM::PhoneBook::getFolder(GSM::PhoneBook::cRecipientFolder)->getId(), 3);
  EXPECT_NE(GSM::PhoneBook::getFolder(GSM::PhoneBook::cPickerFolder), nullptr);
  EXPECT_EQ(GSM::PhoneBook::getFolder(static_cast<GSM::PhoneBook::SpecialFolderId>(5)), nullptr);
  EXPECT_EQ(root->size(), 0);
  EXPECT_EQ(root->get(0), nullptr);
  // With no entries there is no position to give, so the answer is -1, as it is before the start.
  EXPECT_EQ(GSM::PhoneBook::findLetter(u'a'), -1);
}

TEST_F(OutlookFolders, TheRootListsEveryContactInFileAsOrderOneContactAtATime) {
  save({.last = u"Smith", .first = u"Anna", .mobile = u"0171", .work = u"030 1"});
  save({.company = u"Acme", .work = u"555"});
  save({.last = u"brown", .first = u"Anne"});
  save({.mobile = u"0172"});  // no name, so no file-as: listed last
  start();
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  // The order ignores case, so "brown" stands between "Acme" and "Smith".
  EXPECT_EQ(fileAsNames(root), (Names{u"Acme", u"brown, Anne", u"Smith, Anna", u""}));

  GSM::Contact* acme = root->get(0);
  ASSERT_NE(acme, nullptr);
  EXPECT_EQ(acme->getNameKind(), 3);
  EXPECT_EQ(text(acme->getName(5, 2, false, nullptr)), u"Acme (w)");
  GSM::Contact* smith = root->get(2);
  // The folder hands out the same contact object for each position and reloads it, so acme now
  // describes Smith as well. Code that needs an earlier contact's texts has to copy them before
  // the next get.
  EXPECT_EQ(smith, acme);  // one contact, loaded again
  EXPECT_EQ(text(acme->getName(4, 1, false, nullptr)), u"Anna Smith (0171)");
  EXPECT_EQ(smith->getNumbers()->size(), 2);

  // A chosen default lasts until the entries are rebuilt.
  smith->setDefaultNumber(GSM::PhoneNumber::cWork);
  // Loading another entry in between overwrites the shared contact. The chosen default survives
  // because it is kept for the entry and applied again on loading.
  root->get(0);
  EXPECT_EQ(root->get(2)->getDefaultNumber(), GSM::PhoneNumber::cWork);
  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"").isOk());
  // Even a search for the empty text rebuilds the entries, and the default is the mobile number
  // again.
  EXPECT_EQ(root->get(2)->getDefaultNumber(), GSM::PhoneNumber::cMobile);
  EXPECT_EQ(root->get(4), nullptr);
}

TEST_F(OutlookFolders, SearchPutsGivenNameMatchesInFileAsOrderAroundTheFileAsMatches) {
  save({.last = u"Zeta", .first = u"Andy"});
  save({.last = u"Smith", .first = u"Anna"});
  save({.last = u"Anderson", .first = u"Ben"});
  save({.last = u"Miller", .first = u"Tom"});
  save({.last = u"Brown", .first = u"Anne"});
  save({.last = u"Able", .first = u"Annie"});
  save({.mobile = u"0170"});
  start();
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);

  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"an").isOk());
  // Only Anderson matches by file-as name; the other four match by given name. Both kinds are
  // merged into one order, so "Able, Annie" comes before "Anderson, Ben".
  EXPECT_EQ(fileAsNames(root),
            (Names{u"Able, Annie", u"Anderson, Ben", u"Brown, Anne", u"Smith, Anna", u"Zeta, Andy"}));
  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"MIL").isOk());
  EXPECT_EQ(fileAsNames(root), Names{u"Miller, Tom"});
  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"q").isOk());
  EXPECT_EQ(root->size(), 0);
  EXPECT_EQ(GSM::PhoneBook::findLetter(u'm'), -1);

  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"").isOk());
  EXPECT_EQ(fileAsNames(root), (Names{u"Able, Annie", u"Anderson, Ben", u"Brown, Anne", u"Miller, Tom", u"Smith, Anna",
                                      u"Zeta, Andy", u""}));
  struct Case {
    WCHAR letter;
    int position;
  };
  // The answer is the first entry not below the letter. No name begins with n, so it gives 4,
  // where Smith stands, and "~" gives 6, the contact without a name.
  for (const Case& c : {Case{u'a', 0}, Case{u'B', 2}, Case{u'm', 3}, Case{u'n', 4}, Case{u'z', 5}, Case{u'~', 6}}) {
    EXPECT_EQ(GSM::PhoneBook::findLetter(c.letter), c.position) << static_cast<char>(c.letter);
  }
  // Every entry sorts before the letter: the last entry.
  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"b").isOk());
  EXPECT_EQ(fileAsNames(root), (Names{u"Anderson, Ben", u"Brown, Anne"}));
  EXPECT_EQ(GSM::PhoneBook::findLetter(u'm'), 1);
}

TEST_F(OutlookFolders, CategoryFoldersListTheirMembersAndAnUnknownCategoryIsRefused) {
  save({.last = u"Li", .first = u"Wei", .categories = u"Work"});
  save({.last = u"Ng", .first = u"Anna", .categories = u"Family, Work"});
  save({.last = u"Oz", .first = u"Andy", .categories = u"Family"});
  save({.last = u"Anders"});
  start();
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  // The categories are numbered from 1000, here with Work, carried by the first contact, ahead of
  // Family. A category has no subfolders and returns null rather than an empty container.
  GSM::Container<GSM::Folder*>* categories = root->getSubFolders();
  ASSERT_NE(categories, nullptr);
  ASSERT_EQ(categories->size(), 2);
  EXPECT_EQ(text(categories->get(0)->getName()), u"Work");
  EXPECT_EQ(categories->get(0)->getId(), 1000);
  EXPECT_EQ(categories->get(1)->getId(), 1001);
  EXPECT_EQ(categories->get(1)->getSubFolders(), nullptr);

  ASSERT_TRUE(GSM::PhoneBook::setCurrentFolder(1001).isOk());
  GSM::Folder* family = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  EXPECT_NE(family, root);
  EXPECT_EQ(family->getId(), 1001);
  EXPECT_EQ(text(family->getName()), u"Family");
  EXPECT_EQ(fileAsNames(family), (Names{u"Ng, Anna", u"Oz, Andy"}));
  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"an").isOk());
  // Both members match by given name. "Anders" matches the text too but does not belong to Family,
  // so the search leaves it out.
  EXPECT_EQ(fileAsNames(family), (Names{u"Ng, Anna", u"Oz, Andy"}));
  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"o").isOk());
  EXPECT_EQ(fileAsNames(family), Names{u"Oz, Andy"});

  const GSM::Result unknown = GSM::PhoneBook::setCurrentFolder(1005);
  EXPECT_EQ(unknown.errorCode(), 4221u);
  EXPECT_EQ(unknown.functionCode(), 4112);
  EXPECT_EQ(GSM::PhoneBook::setCurrentFolder(500).errorCode(), 4221u);
  // A refused folder number leaves the current folder as it was.
  EXPECT_EQ(GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder), family);

  ASSERT_TRUE(GSM::PhoneBook::setCurrentFolder(1).isOk());
  // All four contacts are listed, although the last search was for "o": that search applied to
  // Family, not to the root.
  EXPECT_EQ(fileAsNames(root).size(), 4u);
}

TEST_F(OutlookFolders, ACategoryBlockAnswersForTheBitsItHolds) {
  save({.last = u"Li", .categories = u"c0, c1, c2, c3, c4, c5, c6, c7, c8, c9"});  // a block of 2 bytes
  save({.last = u"Ng"});
  start();
  ContactCache& cache = ContactCache::get();
  // Ten categories take ten bits, so the block has two bytes and covers folders 1000 to 1015.
  for (int category = 0; category < 10; ++category) EXPECT_TRUE(cache.hasCategory(0, 0, 1000 + category)) << category;
  // 1010 and 1015 have bits in the block, but they are clear. 1016 is the first folder past its
  // end, so its length must be checked before a bit is read. 999 and 1 lie below the category
  // range.
  for (int folderId : {1010, 1015, 1016, 1100, 999, 1}) EXPECT_FALSE(cache.hasCategory(0, 0, folderId)) << folderId;
  EXPECT_FALSE(cache.hasCategory(1, 0, 1000));  // no block at all
  EXPECT_FALSE(cache.hasCategory(2, 0, 1000));  // no such record
  EXPECT_EQ(cache.findNumber(1, 0, u"+49171"), GSM::PhoneNumber::cNone);  // no numbers
}

TEST_F(OutlookFolders, TheRootCreatesOutlookContactsAndTheOtherEditsAreRefused) {
  save({.last = u"Smith"});
  start();
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder);
  // The root ignores the position: 77 is far past the end and the call still succeeds. The new
  // contact appears as "<No Name>", and "<" sorts before the letters.
  ASSERT_TRUE(root->addNumber(u"0123", 77).isOk());
  EXPECT_EQ(fileAsNames(root), (Names{u"<No Name>", u"Smith"}));
  EXPECT_EQ(text(root->get(0)->getName(0, 1, false, nullptr)), u"0123");
  EXPECT_EQ(root->addNumber(nullptr, 0).errorCode(), 4218u);

  ContactImpl anna(u"0171");
  anna.setSurname(u"Berg");
  anna.setText(ContactImpl::cGivenName, u"Anna");
  const GSM::Result added = root->add(&anna);
  EXPECT_TRUE(added.isOk());
  EXPECT_EQ(added.functionCode(), 4107);
  EXPECT_EQ(root->add(nullptr).errorCode(), 4218u);
  // A number of no Outlook kind cannot be stored: nothing is created, and
  // the add says so.
  ContactImpl odd;
  odd.setSurname(u"Odd");
  odd.appendNumber(u"1", static_cast<GSM::PhoneNumber::Id>(13));
  odd.setDefaultNumber(static_cast<GSM::PhoneNumber::Id>(13));
  EXPECT_EQ(root->add(&odd).errorCode(), 4218u);
  // The new contact reaches the list through the database's notification.
  ASSERT_TRUE(pumpUntil([&] { return root->size() == 3; }));
  EXPECT_EQ(fileAsNames(root), (Names{u"<No Name>", u"Berg, Anna", u"Smith"}));

  // Insert succeeds and the Outlook contacts stay as they are.
  const int before = root->size();
  // Insert reports success without storing anything, so its result alone does not show that a
  // contact was added. The remaining edits are refused with 4204.
  EXPECT_TRUE(root->insert(&anna, 0).isOk());
  EXPECT_EQ(root->size(), before);
  EXPECT_EQ(root->remove(0).errorCode(), 4204u);
  EXPECT_EQ(root->clear().errorCode(), 4204u);
  EXPECT_EQ(root->notifyChanged().errorCode(), 4204u);

  // The count is one past the last valid position. Position 1 holds Berg, whose details are then
  // looked for in the device log.
  EXPECT_EQ(root->showDetails(before).errorCode(), 4219u);
  EXPECT_TRUE(root->showDetails(1).isOk());
  std::ifstream log(hdk::deviceLogFile());
  std::stringstream content;
  content << log.rdbuf();
  EXPECT_NE(content.str().find("Berg, Anna"), std::string::npos) << content.str();
  // The contact's card is on the screen; closed, it takes its lines with it.
  HWND card = FindWindowW(u"ContactCard", u"Contacts");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(DestroyWindow(card));
}

TEST_F(OutlookFolders, LookupFindsTheContactForNationalAndInternationalForms) {
  save({.last = u"Brown", .first = u"Anne", .mobile = u"+49 171 12345"});
  save({.last = u"Smith", .first = u"Anna", .mobile = u"0170 1", .work = u"(030) 1234"});
  start();
  // The contact shows the number as it was asked for, in its national form.
  struct Case {
    const WCHAR* query;
    std::u16string shown;
  };
  // Matching uses the international form, so all four queries become +4917112345. The shown text
  // uses the national form, which keeps the bracketed 0: "+49 (0)171 12345" is found, yet shown as
  // +49017112345.
  for (const Case& c : {Case{u"0171 12345", u"017112345"}, Case{u"+49 (0)171 12345", u"+49017112345"},
                        Case{u"+4917112345", u"+4917112345"}, Case{u"0171/123-45", u"017112345"}}) {
    GSM::Contact* found = GSM::PhoneBook::lookup(c.query);
    ASSERT_NE(found, nullptr) << std::u16string(c.query).size();
    EXPECT_EQ(text(found->getName(5, 0, false, nullptr)), u"Brown, Anne");
    EXPECT_EQ(found->getDefaultNumber(), GSM::PhoneNumber::cMobile);
    EXPECT_EQ(text(found->getName(0, 1, false, nullptr)), c.shown);
    // The contact from a lookup carries just the number that was asked for, under the kind of the
    // stored number it matched.
    EXPECT_EQ(found->getNumbers()->size(), 1);
  }
  // The stored "(030) 1234" and this query both become +49301234. The match is a work number, so
  // that becomes the default, although the contact also has a mobile number.
  GSM::Contact* smith = GSM::PhoneBook::lookup(u"+49 30 1234");
  ASSERT_NE(smith, nullptr);
  EXPECT_EQ(smith->getDefaultNumber(), GSM::PhoneNumber::cWork);
  EXPECT_EQ(text(smith->getName(4, 3, false, nullptr)), u"Anna Smith (work)");
  // This is the stored 0171 12345 without its last digit. A match needs the whole number, not just
  // its beginning.
  EXPECT_EQ(GSM::PhoneBook::lookup(u"0171 1234"), nullptr);
  EXPECT_EQ(GSM::PhoneBook::lookup(nullptr), nullptr);

  // The recipient is looked up by number and shown with name and kind of number. If no contact is
  // found, the number stands there as it was given. Lines are separated by a carriage return
  // alone.
  EXPECT_EQ(text(formatStatusReportText(0, StringBuffer(u"0171 12345")).getText()),
            u"Status Report\rRecipient: Anne Brown (mobile)\rResult: Message received by SME (0)");
  EXPECT_EQ(text(formatStatusReportText(200, StringBuffer(u"0999")).getText()),
            u"Status Report\rRecipient: 0999\rResult: Unknown result code (200)");
  EXPECT_EQ(text(formatStatusReportText(68, StringBuffer(u"1")).getText()),
            u"Status Report\rRecipient: 1\rResult: Quality of service not available (68)");
  // A language file's template: unknown markers vanish, and one at the very
  // end ends the text there.
  EXPECT_EQ(text(expandStatusReportTemplate(u"plain", 0, StringBuffer(u"1")).getText()), u"plain");
  // ^1 stands for the result code and ^0 for the recipient. The code 2 therefore comes first, ^x
  // vanishes, and the space before the final marker is kept.
  EXPECT_EQ(text(expandStatusReportTemplate(u"^1^x^0 ^", 2, StringBuffer(u"0171 12345")).getText()), u"2Anne Brown (mobile) ");
}

class FolderWatcher : public GSM::PhoneBook {
 public:
  void eventSpecialFolderChanged(SpecialFolderId id) override { changes.push_back(id); }
  std::vector<int> changes;
};

TEST_F(OutlookFolders, AContactSavedByAnotherProcessReachesTheIndexThroughTheNotification) {
  save({.last = u"Smith", .categories = u"Work"});
  start();
  // Two handlers, to show that one change reaches each of them exactly once.
  FolderWatcher first, second;
  ASSERT_TRUE(GSM::PhoneBook::setCurrentFolder(1000).isOk());
  GSM::Folder* work = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  EXPECT_EQ(work->size(), 1);

  const auto outcome = hdk::testing::ChildProcess::run(PIM_PEER, {"add", "Brown", "Anne", "0171"});
  ASSERT_TRUE(outcome.exited);
  ASSERT_EQ(outcome.exitCode, 0);
  // The change from the other process is taken in while the test pumps, so nothing may be checked
  // before this wait.
  ASSERT_TRUE(pumpUntil([&] { return !second.changes.empty(); }));
  EXPECT_EQ(first.changes, std::vector<int>{1});
  EXPECT_EQ(second.changes, std::vector<int>{1});
  GSM::Folder* current = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  // The change also returns the current folder from Work to the root. A folder pointer taken
  // earlier is no longer the current one, so it is fetched again here.
  EXPECT_EQ(current, GSM::PhoneBook::getFolder(GSM::PhoneBook::cRootFolder));
  EXPECT_EQ(fileAsNames(current), (Names{u"Brown, Anne", u"Smith"}));
  // The number saved as 0171 is found in international form, so the notification renewed the
  // number index along with the list of names.
  ASSERT_NE(GSM::PhoneBook::lookup(u"+49171"), nullptr);
}

}  // namespace
