/*
 * Exercises the contact store from both of its sides: contacts are saved through the Pocket
 * Outlook COM objects and read back through the CeDB database calls. The base fixture logs on and
 * offers add() for writing and readAll() with column() for comparing one property over all rows. A
 * derived fixture adds a window, whose queue shows which change notifications arrive. The last
 * test has a child process do the saving, to show that changes cross process borders.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TempDevice.h"
#include "win32/pimstore.h"

namespace {

constexpr CEPROPID kFileAs = 0x4013001F;
constexpr CEPROPID kGivenName = 0x3A06001F;
constexpr CEPROPID kMobile = 0x3A1C001F;
constexpr CEPROPID kCategories = 0x00160041;
constexpr CEPROPID kCategoryName = 0x4001001F;
constexpr CEPROPID kCategoryIndex = 0x40020002;

// A field left null is not set on the contact at all, which differs from setting an empty text.
// The tests name just the fields they need.
struct Fields {
  const char16_t* last = nullptr;
  const char16_t* first = nullptr;
  const char16_t* company = nullptr;
  const char16_t* mobile = nullptr;
  const char16_t* categories = nullptr;
};

class ContactDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"PocketOutlook.Application", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, reinterpret_cast<void**>(&app_)),
              S_OK);
    ASSERT_EQ(app_->Logon(nullptr), S_OK);
    IFolder* folder = nullptr;
    ASSERT_EQ(app_->GetDefaultFolder(olFolderContacts, &folder), S_OK);
    ASSERT_EQ(folder->get_Items(&items_), S_OK);
    // The item collection holds its own reference, so the folder is not needed any longer.
    folder->Release();
  }
  void TearDown() override {
    // TearDown also runs after an assertion has ended SetUp early, so either pointer may still be
    // null. The objects must be released before CoUninitialize.
    if (items_ != nullptr) items_->Release();
    if (app_ != nullptr) app_->Release();
    CoUninitialize();
  }

  CEOID add(const Fields& fields) {
    IContact* contact = nullptr;
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // an identifier cannot do.
    EXPECT_EQ(items_->Add(&contact), S_OK);
    if (fields.last) contact->put_LastName(fields.last);
    if (fields.first) contact->put_FirstName(fields.first);
    if (fields.company) contact->put_CompanyName(fields.company);
    if (fields.mobile) contact->put_MobileTelephoneNumber(fields.mobile);
    if (fields.categories) contact->put_Categories(fields.categories);
    EXPECT_EQ(contact->Save(), S_OK);
    CEOID oid = 0;
    contact->get_Oid(&oid);
    contact->Release();
    return oid;
  }

  // Every record of the handle's order: its properties by identifier.
  static std::vector<std::map<CEPROPID, std::u16string>> readAll(HANDLE database) {
    std::vector<std::map<CEPROPID, std::u16string>> records;
    // Seeks to each position from the beginning until a seek returns 0, so the loop needs no count
    // and works without CEDB_AUTOINCREMENT.
    for (DWORD n = 0;; ++n) {
      DWORD index = ~0u;
      if (CeSeekDatabase(database, CEDB_SEEK_BEGINNING, n, &index) == 0) break;
      EXPECT_EQ(index, n);
      WORD count = 0;
      LPBYTE buffer = nullptr;
      DWORD size = 0;
      // Null identifiers ask for all properties. With a null buffer and CEDB_ALLOWREALLOC the call
      // allocates the memory, which LocalFree must release.
      EXPECT_NE(CeReadRecordPropsEx(database, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr), 0u);
      std::map<CEPROPID, std::u16string> record;
      const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
      for (WORD i = 0; i < count; ++i) {
        // The value is a union, so lpwstr may be read only for text properties. The text lies
        // outside the map's ownership, so it is copied before the buffer is freed.
        if (TypeFromPropID(values[i].propid) == CEVT_LPWSTR) record[values[i].propid] = values[i].val.lpwstr;
      }
      LocalFree(buffer);
      records.push_back(record);
    }
    return records;
  }

  static std::vector<std::u16string> column(const std::vector<std::map<CEPROPID, std::u16string>>& records,
                                            CEPROPID id) {
    std::vector<std::u16string> values;
    // The dash marks an absent property and keeps one entry per record, so columns of the same
    // rows can be compared position by position.
    for (const auto& record : records) values.push_back(record.count(id) ? record.at(id) : u"-");
    return values;
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlasts the
  // COM objects.
  hdk::testing::TempDevice device_;
  IPOutlookApp* app_ = nullptr;
  IPOutlookItemCollection* items_ = nullptr;
};

// Five contacts cover a full name, no name, a company only, a lower-case given name and a given
// name only, so that each ordering has both values and gaps.
TEST_F(ContactDatabase, SavedContactsReadBackInFileAsAndGivenNameOrderWithEmptyValuesLast) {
  add({.last = u"smith", .first = u"Anna", .mobile = u"0171 1"});
  add({.mobile = u"0172 2"});  // no name at all: no file-as
  add({.company = u"Acme"});
  add({.last = u"Brown", .first = u"anne"});
  add({.first = u"Zed"});

  CEOID oid = 0;
  HANDLE byFileAs = CeOpenDatabase(&oid, const_cast<LPWSTR>(u"Contacts Database"), 0, 0, nullptr);
  ASSERT_NE(byFileAs, INVALID_HANDLE_VALUE);
  EXPECT_NE(oid, 0u);
  const auto records = readAll(byFileAs);
  // Case must be ignored: by plain code units "smith" would follow "Zed", since lower-case letters
  // come after all capitals. The contact with only a number has no file-as and goes last.
  EXPECT_EQ(column(records, kFileAs),
            (std::vector<std::u16string>{u"Acme", u"Brown, anne", u"smith, Anna", u"Zed", u"-"}));
  // The numbers show that whole records moved: 0171 1 stands in smith's row, the third, and 0172 2
  // in the nameless last one.
  EXPECT_EQ(column(records, kMobile), (std::vector<std::u16string>{u"-", u"-", u"0171 1", u"-", u"0172 2"}));

  CEOID sameOid = 0;
  // The different letter case of the name must still find the same database, as the identifier
  // check below confirms.
  HANDLE byGivenName = CeOpenDatabase(&sameOid, const_cast<LPWSTR>(u"contacts database"), kGivenName, 0, nullptr);
  ASSERT_NE(byGivenName, INVALID_HANDLE_VALUE);
  EXPECT_EQ(sameOid, oid);
  // "Anna" precedes "anne" by the fourth letter. The two trailing dashes are the company and the
  // contact with only a number.
  EXPECT_EQ(column(readAll(byGivenName), kGivenName),
            (std::vector<std::u16string>{u"Anna", u"anne", u"Zed", u"-", u"-"}));

  int count = 0;
  EXPECT_EQ(items_->get_Count(&count), S_OK);
  EXPECT_EQ(count, 5);
  // Positions run from 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(CeSeekDatabase(byFileAs, CEDB_SEEK_BEGINNING, 5, nullptr), 0u);
  EXPECT_TRUE(CloseHandle(byFileAs));
  EXPECT_TRUE(CloseHandle(byGivenName));

  // The identifier is reset to 0 so that the name decides. The store's table has no such database.
  EXPECT_EQ(CeOpenDatabase(&(oid = 0), const_cast<LPWSTR>(u"Appointments Database"), 0, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ContactDatabase, CategoriesGetIndexesAndTheContactItsBits) {
  // The categories are new, so Work gets index 0 and Family 1. The second contact's "family" must
  // reuse index 1 despite its case, not add a third record.
  const CEOID both = add({.last = u"Li", .categories = u"Work, Family"});
  add({.last = u"Ng", .categories = u"family"});

  CEOID oid = 0;
  // CEDB_AUTOINCREMENT moves on after each read, so after one seek the loop below just reads until
  // a call returns 0.
  HANDLE categories = CeOpenDatabase(&oid, const_cast<LPWSTR>(u"\\Categories Database"), 0, CEDB_AUTOINCREMENT, nullptr);
  ASSERT_NE(categories, INVALID_HANDLE_VALUE);
  ASSERT_NE(CeSeekDatabase(categories, CEDB_SEEK_BEGINNING, 0, nullptr), 0u);
  std::map<std::u16string, int> indexes;
  BYTE storage[1000];
  for (;;) {
    // Pointer and size are passed by address and may be changed by the call, so both are set anew
    // for each record.
    LPBYTE buffer = storage;
    DWORD size = sizeof storage;
    WORD count = 0;
    if (CeReadRecordPropsEx(categories, 0, &count, nullptr, &buffer, &size, nullptr) == 0) break;
    const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
    std::u16string name;
    // Stays -1 if the record has no index, which would make the comparison below fail.
    int index = -1;
    for (WORD i = 0; i < count; ++i) {
      if (values[i].propid == kCategoryName) name = values[i].val.lpwstr;
      if (values[i].propid == kCategoryIndex) index = values[i].val.iVal;
    }
    indexes[name] = index;
  }
  EXPECT_EQ(indexes, (std::map<std::u16string, int>{{u"Work", 0}, {u"Family", 1}}));
  CloseHandle(categories);

  HANDLE contacts = CeOpenDatabase(&(oid = 0), const_cast<LPWSTR>(u"Contacts Database"), 0, 0, nullptr);
  DWORD index = 0;
  // Seeking by identifier returns that identifier on success and leaves the handle on the record
  // for the reads that follow.
  ASSERT_EQ(CeSeekDatabase(contacts, CEDB_SEEK_CEOID, both, &index), both);
  // Asking for one property: a buffer too small is refused with the size needed.
  CEPROPID wanted = kCategories;
  WORD count = 1;
  BYTE small[8];
  LPBYTE buffer = small;
  DWORD size = sizeof small;
  EXPECT_EQ(CeReadRecordPropsEx(contacts, 0, &count, &wanted, &buffer, &size, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GT(size, sizeof small);
  // Starting from null lets the second read allocate its own memory instead of touching the array
  // on the stack.
  buffer = nullptr;
  ASSERT_EQ(CeReadRecordPropsEx(contacts, CEDB_ALLOWREALLOC, &count, &wanted, &buffer, &size, nullptr), both);
  const auto* value = reinterpret_cast<const CEPROPVAL*>(buffer);
  ASSERT_EQ(value->val.blob.dwCount, 1u);
  // Bit 0 for Work and bit 1 for Family give 1 + 2 = 3, which fits in a single byte.
  EXPECT_EQ(value->val.blob.lpb[0], 0x03);
  LocalFree(buffer);
  CloseHandle(contacts);
}

class NotifiedWindow : public ContactDatabase {
 protected:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base one must be called here. TearDown
    // undoes the steps in reverse.
    ContactDatabase::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"PimTestWindow";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, u"PimTestWindow", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(window_);
    UnregisterClassW(u"PimTestWindow", nullptr);
    ContactDatabase::TearDown();
  }

  // The next database notification posted to the window, waiting a while.
  bool nextNotification(MSG& message) {
    // Polls every 2 ms for up to 20 seconds, since a message from another process can come late.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
      // The filter takes just the messages between these two values and leaves others queued. The
      // deletion message must lie within that range for the first test below to see it.
      if (PeekMessageW(&message, window_, DB_CEOID_CREATED, DB_CEOID_CHANGED, PM_REMOVE)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool noNotificationQueued() {
    MSG message;
    // Looks once without waiting, and takes a message off the queue if there is one.
    return !PeekMessageW(&message, window_, DB_CEOID_CREATED, DB_CEOID_CHANGED, PM_REMOVE);
  }

  HWND window_ = nullptr;
};

TEST_F(NotifiedWindow, CreatingChangingAndDeletingAContactNotifiesTheOpenersWindow) {
  CEOID database = 0;
  // Passing the window when opening is what registers it; closing the handle ends that.
  HANDLE contacts = CeOpenDatabase(&database, const_cast<LPWSTR>(u"Contacts Database"), 0, 0, window_);
  ASSERT_NE(contacts, INVALID_HANDLE_VALUE);

  const CEOID oid = add({.last = u"Li"});
  IContact* item = nullptr;
  ASSERT_EQ(app_->GetItemFromOid(oid, &item), S_OK);
  item->put_FirstName(u"Wei");
  ASSERT_EQ(item->Save(), S_OK);
  ASSERT_EQ(item->Delete(), S_OK);
  item->Release();

  // The order is checked too: one message per step, each naming the record in wParam and the
  // database in lParam.
  for (UINT expected : {DB_CEOID_CREATED, DB_CEOID_CHANGED, DB_CEOID_RECORD_DELETED}) {
    MSG message;
    ASSERT_TRUE(nextNotification(message)) << expected;
    EXPECT_EQ(message.message, expected);
    EXPECT_EQ(message.wParam, oid);
    EXPECT_EQ(static_cast<CEOID>(message.lParam), database);
  }
  EXPECT_EQ(app_->GetItemFromOid(oid, &item), E_INVALIDARG);

  CloseHandle(contacts);
  // A change after the handle was closed must no longer reach the window.
  add({.last = u"Ng"});
  EXPECT_TRUE(noNotificationQueued());
}

TEST_F(NotifiedWindow, AContactSavedByAnotherProcessReachesThisOne) {
  CEOID database = 0;
  HANDLE contacts = CeOpenDatabase(&database, const_cast<LPWSTR>(u"Contacts Database"), 0, 0, window_);
  ASSERT_NE(contacts, INVALID_HANDLE_VALUE);
  add({.last = u"Smith"});
  MSG message;
  // Takes the message for Smith off the queue, so the next one can only come from the child
  // process.
  ASSERT_TRUE(nextNotification(message));

  const auto outcome = hdk::testing::ChildProcess::run(PIM_PEER, {"add", "Brown", "Anne", "+49 171 12345"});
  ASSERT_TRUE(outcome.exited);
  // The peer returns 0 only if its contact was saved.
  ASSERT_EQ(outcome.exitCode, 0);
  ASSERT_TRUE(nextNotification(message));
  EXPECT_EQ(message.message, static_cast<UINT>(DB_CEOID_CREATED));
  // The handle was opened before the child ran, yet must show its contact, and in sorted place:
  // Brown ahead of Smith.
  EXPECT_EQ(column(readAll(contacts), kFileAs), (std::vector<std::u16string>{u"Brown, Anne", u"Smith"}));
  EXPECT_EQ(column(readAll(contacts), kMobile), (std::vector<std::u16string>{u"+49 171 12345", u"-"}));
  CloseHandle(contacts);
}

}  // namespace
