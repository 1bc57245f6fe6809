// Search, letter and category lookups over a contact book of 2000 contacts
// saved through the object model, some without any name (no file-as name) and
// some without a given name, checked against the order the search promises:
// every contact whose file-as or given name begins with the text, in file-as
// order ignoring case.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "PhoneBookFixture.h"
#include "win32/strings.h"

namespace {

constexpr int kContacts = 2000;

// What the search is expected to know about one saved contact. An empty string means that the
// contact has no such name.
struct Expected {
  std::u16string fileAs;
  std::u16string given;
  bool work = false;
};

bool startsWith(const std::u16string& value, const std::u16string& text) {
  // An empty value matches nothing, not even an empty text, so expectedSearch treats the empty
  // text as a case of its own.
  return !value.empty() && value.size() >= text.size() && _wcsnicmp(value.c_str(), text.c_str(), text.size()) == 0;
}

// File-as order: ignoring case, empty names last.
bool fileAsOrder(const Expected* a, const Expected* b) {
  // Two empty names compare as equal, because neither comes before the other. The sort needs that
  // to have a consistent order.
  if (a->fileAs.empty() || b->fileAs.empty()) return !a->fileAs.empty() && b->fileAs.empty();
  return _wcsicmp(a->fileAs.c_str(), b->fileAs.c_str()) < 0;
}

// The book is saved once, on a handheld the suite's tests share; each test
// starts the phone book on it afresh.
class LargeContactBook : public PhoneBookFixture {
 protected:
  // Runs once before the tests of this suite. Logon comes before the folder is requested, and
  // every interface is released before CoUninitialize. The device stays until TearDownTestSuite,
  // so the saved contacts are there for each test.
  static void SetUpTestSuite() {
    device_ = std::make_unique<hdk::testing::TempDevice>();
    setGermanLocale();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    CLSID clsid;
    IPOutlookApp* app = nullptr;
    ASSERT_EQ(CLSIDFromProgID(u"PocketOutlook.Application", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app)),
              S_OK);
    ASSERT_EQ(app->Logon(nullptr), S_OK);
    IFolder* folder = nullptr;
    IPOutlookItemCollection* items = nullptr;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, &folder), S_OK);
    ASSERT_EQ(folder->get_Items(&items), S_OK);
    const char16_t* surnames[] = {u"Anders", u"Brown", u"Miller", u"smith", u"Zeta", u"Able", u"Nguyen", u"Oakes"};
    const char16_t* givens[] = {u"Anna", u"ben", u"Andy", u"Zoe", u"Mia", u"anne", u"Tom"};
    expected_.clear();
    for (int i = 0; i < kContacts; ++i) {
      Expected contact;
      // The factors 7 and 13 share no divisor with the list lengths 8 and 7, so consecutive
      // contacts run through every surname and given name. The number makes each surname unique.
      // Contact 3 takes surname 21 % 8 = 5 and given name 39 % 7 = 4, which gives "Able0003, Mia".
      std::u16string last = std::u16string(surnames[(i * 7) % 8]) + digits(i);
      std::u16string first = givens[(i * 13) % 7];
      std::u16string company = u"Co" + digits(i);
      const std::u16string number = u"0171 " + digits(i);
      contact.work = i % 3 == 0;
      // The fields point into the strings above, so those must stay alive and unchanged until save
      // has returned.
      NewContact fields{.mobile = number.c_str(), .categories = contact.work ? u"Work" : u"Home"};
      // Of every ten contacts one has no name, one only a company, one only a surname and seven a
      // full name. For 2000 contacts that makes 200 without a file-as name.
      switch (i % 10) {
        case 0:  // no name at all: no file-as name
          break;
        case 1:  // the company stands for the name
          fields.company = company.c_str();
          contact.fileAs = company;
          break;
        case 2:  // a surname alone
          fields.last = last.c_str();
          contact.fileAs = last;
          break;
        default:
          fields.last = last.c_str();
          fields.first = first.c_str();
          contact.fileAs = last + u", " + first;
          contact.given = first;
          break;
      }
      save(items, fields);
      // Appended in the order of saving, so expected_[i] describes contact i. The lookup test
      // relies on that.
      expected_.push_back(contact);
    }
    items->Release();
    folder->Release();
    app->Release();
    CoUninitialize();
  }
  static void TearDownTestSuite() { device_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(device_);
    PhoneBookFixture::SetUp();
    start();
  }

  // Four digits with leading zeros, so 7 becomes "0007". Values above 9999 would lose their upper
  // digits and no longer be unique.
  static std::u16string digits(int value) {
    std::u16string text;
    for (int i = 0; i < 4; ++i) {
      text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
      value /= 10;
    }
    return text;
  }

  static std::vector<std::u16string> expectedSearch(const std::u16string& text, bool workOnly) {
    std::vector<const Expected*> found;
    for (const Expected& contact : expected_) {
      if (workOnly && !contact.work) continue;
      // An empty text takes in every contact, including those without a name; any other text
      // leaves the nameless ones out. A contact found by its given name is still listed under its
      // file-as name.
      if (text.empty() || startsWith(contact.fileAs, text) || startsWith(contact.given, text)) found.push_back(&contact);
    }
    std::stable_sort(found.begin(), found.end(), fileAsOrder);
    std::vector<std::u16string> names;
    for (const Expected* contact : found) names.push_back(contact->fileAs);
    return names;
  }

  static std::unique_ptr<hdk::testing::TempDevice> device_;
  static std::vector<Expected> expected_;
};

std::unique_ptr<hdk::testing::TempDevice> LargeContactBook::device_;
std::vector<Expected> LargeContactBook::expected_;

TEST_F(LargeContactBook, SearchByNameListsEveryMatchInFileAsOrder) {
  GSM::Folder* root = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  EXPECT_EQ(fileAsNames(root), expectedSearch(u"", false));
  // The texts cover given names, surnames, companies and no match, in mixed case. For "co1" the
  // matches are the companies Co1001 to Co1991 in steps of ten, 100 contacts.
  for (const std::u16string text : {u"an", u"B", u"MI", u"zo", u"smith01", u"co1", u"q"}) {
    // The search refills the current folder in place, so the root pointer taken above serves for
    // every text.
    ASSERT_TRUE(GSM::PhoneBook::findContacts(text.c_str()).isOk());
    EXPECT_EQ(fileAsNames(root), expectedSearch(text, false)) << text.size() << " " << static_cast<char>(text[0]);
  }
}

TEST_F(LargeContactBook, FindLetterGivesTheFirstEntryNotBelowTheLetter) {
  ASSERT_TRUE(GSM::PhoneBook::findContacts(u"").isOk());
  const std::vector<std::u16string> names = expectedSearch(u"", false);
  for (WCHAR letter : {u'a', u'b', u'C', u'm', u'n', u'S', u'z', u'~'}) {
    const WCHAR key[2] = {letter, 0};
    int expected = 0;
    // Counts the names below the letter and stops at the first empty one, since the nameless
    // contacts stand at the end. "~" sorts after every letter, so its answer is the first nameless
    // entry, at 2000 - 200 = 1800.
    while (expected < static_cast<int>(names.size()) && !names[static_cast<size_t>(expected)].empty() &&
           _wcsicmp(names[static_cast<size_t>(expected)].c_str(), key) < 0) {
      ++expected;
    }
    EXPECT_EQ(GSM::PhoneBook::findLetter(letter), expected) << static_cast<char>(letter);
  }
}

TEST_F(LargeContactBook, ACategoryListsItsMembersInFileAsOrderAndSearchesWithin) {
  // Contact 0 is saved first and belongs to Work, the category listed here as folder 1000. From
  // now on findContacts searches within this folder.
  ASSERT_TRUE(GSM::PhoneBook::setCurrentFolder(1000).isOk());
  GSM::Folder* work = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  ASSERT_EQ(std::u16string(work->getName()), u"Work");
  EXPECT_EQ(fileAsNames(work), expectedSearch(u"", true));
  for (const std::u16string text : {u"an", u"mil"}) {
    ASSERT_TRUE(GSM::PhoneBook::findContacts(text.c_str()).isOk());
    EXPECT_EQ(fileAsNames(work), expectedSearch(text, true));
  }
}

TEST_F(LargeContactBook, EveryStoredNumberFindsItsContact) {
  // Contacts 0 to 3 are one of each naming pattern: no name, company, surname alone, full name.
  // Contact 0 must be found too, with an empty file-as name.
  for (int i : {0, 1, 2, 3, 997, 1999}) {
    // Stored as "0171 0003", a number has to be found by its international form and with another
    // separator.
    for (const std::u16string& query : {u"+49 171 " + digits(i), u"0171-" + digits(i)}) {
      GSM::Contact* contact = GSM::PhoneBook::lookup(query.c_str());
      ASSERT_NE(contact, nullptr) << i;
      EXPECT_EQ(std::u16string(contact->getName(8, 0, false, nullptr)), expected_[static_cast<size_t>(i)].fileAs);
    }
  }
}

}  // namespace
