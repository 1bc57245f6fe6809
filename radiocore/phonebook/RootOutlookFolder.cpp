/*
 * Lists the Outlook categories as folders and adds new contacts to the store. getSubFolders
 * rebuilds its list from the category database on each call, while add and addNumber write through
 * ContactCache instead of the inherited folder list.
 */
#include "RootOutlookFolder.h"

#include <new>

#include "ContactCache.h"
#include "ContactIndex.h"
#include "PhoneBookCodes.h"

namespace {

// The low word of a property id is its type: 0x001F is a string, read through lpwstr, and 0x0002 a
// 16-bit integer, read through iVal.
constexpr CEPROPID kCategoryName = 0x4001001F;
constexpr CEPROPID kCategoryIndex = 0x40020002;
constexpr DWORD kCategoryRecordBytes = 1000;

}  // namespace

// The container owns its folders, and the cast restores the type they were created with.
void RootOutlookFolder::Categories::clear() {
  while (items_.count() > 0) {
    delete static_cast<OutlookFolder*>(items_.at(items_.count() - 1));
    items_.removeAt(items_.count() - 1);
  }
}

RootOutlookFolder::~RootOutlookFolder() = default;

GSM::Container<GSM::Folder*>* RootOutlookFolder::getSubFolders() {
  // Folder pointers taken from an earlier call are dead from here on.
  categories_.clear();
  CEOID oid = 0;
  // The auto-increment flag moves to the next record after each read, which is what lets the loop
  // below advance.
  HANDLE database = CeOpenDatabase(&oid, const_cast<LPWSTR>(u"\\Categories Database"), 0, CEDB_AUTOINCREMENT, nullptr);
  // A device without this database has no categories, which is not an error.
  if (database == INVALID_HANDLE_VALUE) return &categories_;
  alignas(CEPROPVAL) BYTE record[kCategoryRecordBytes];
  bool complete = true;
  for (;;) {
    // Buffer and size are in-out arguments, so they are set again for each record.
    LPBYTE buffer = record;
    DWORD size = sizeof record;
    WORD count = 0;
    if (CeReadRecordPropsEx(database, 0, &count, nullptr, &buffer, &size, nullptr) == 0) break;
    const auto* values = reinterpret_cast<const CEPROPVAL*>(record);
    const WCHAR* name = nullptr;
    int index = -1;
    for (WORD i = 0; i < count; ++i) {
      if (values[i].propid == kCategoryName) name = values[i].val.lpwstr;
      if (values[i].propid == kCategoryIndex) index = values[i].val.iVal;
    }
    // Null and -1 mark properties the record lacked; such records are skipped.
    if (name == nullptr || name[0] == 0 || index < 0) continue;
    auto* folder = new (std::nothrow) OutlookFolder();
    // A folder that could not be appended is still ours to delete; those already listed stay until
    // the next clear.
    if (folder == nullptr || !categories_.append(folder)) {
      delete folder;
      complete = false;
      break;
    }
    // The name points into the record buffer and is used before the next read overwrites it.
    folder->setName(name);
    folder->setId(ContactCache::kFirstCategoryFolder + index);
  }
  CloseHandle(database);
  return complete ? &categories_ : nullptr;
}

GSM::Result RootOutlookFolder::add(GSM::Contact* contact) {
  GSM::Result result(PhoneBookCodes::kAddNumber);
  if (contact == nullptr) return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  // Each name comes through the one name buffer: copied at once.
  const StringBuffer last(contact->getName(3, 0, false, nullptr));
  const StringBuffer first(contact->getName(2, 0, false, nullptr));
  const StringBuffer number(contact->getName(0, 1, false, nullptr));
  if (!ContactCache::get().addContact(last.getText(), first.getText(), number.getText(), contact->getDefaultNumber(),
                                      nullptr)) {
    return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  }
  return result;
}

// The position is ignored, and the contact is created with a mobile number and no name.
GSM::Result RootOutlookFolder::addNumber(const WCHAR* number, int) {
  GSM::Result result(PhoneBookCodes::kAddNumber);
  if (number == nullptr) return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  if (!ContactCache::get().addContact(nullptr, nullptr, number, GSM::PhoneNumber::cMobile, nullptr)) {
    return result(PhoneBookCodes::kOutlookError, GSM::Result::cStringId);
  }
  // Brings the index up to date with the contact just stored.
  ContactIndex::get().refresh(true);
  return result;
}
