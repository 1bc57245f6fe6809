/*
 * Holds the phone book's shared state: the fixed folders, the current folder and the started flag.
 * Init opens the contact store and then starts the index, after which folder selection, searching
 * and lookup are available; Exit undoes this in reverse. Selecting a folder moves pCurrentFolder
 * and the contact index together. SIM work is handed to the functions of SimFolders.h.
 */
#include "PhoneBookImpl.h"

#include "ContactCache.h"
#include "ContactIndex.h"
#include "DialableNumber.h"
#include "EventReceiver.h"
#include "PhoneBookCodes.h"
#include "SimFolders.h"

using PhoneBookCodes::failed;

RootOutlookFolder PhoneBookImpl::RootFolder;
OutlookFolder PhoneBookImpl::SubFolder;
FolderImpl PhoneBookImpl::SpecFolders[3];
PickContactFolder PhoneBookImpl::mPicker;
GSM::Folder* PhoneBookImpl::pCurrentFolder = &PhoneBookImpl::RootFolder;
bool PhoneBookImpl::bInited = false;

PhoneBookImpl* PhoneBookImpl::get() {
  static PhoneBookImpl instance;
  return &instance;
}

PhoneBookImpl::~PhoneBookImpl() = default;

GSM::Result PhoneBookImpl::Init(HWND) {
  GSM::Result result(PhoneBookCodes::kInitOutlook);
  // Repeated calls succeed without opening the store again.
  if (bInited) return result;
  if (!ContactCache::get().open(EventReceiver::get().getWindow())) {
    return result(PhoneBookCodes::kOutlookError, GSM::Result::cStringId);
  }
  if (!ContactIndex::get().start()) return result(PhoneBookCodes::kNotEnoughMemory, GSM::Result::cStringId);
  // Set before the folders are prepared and only once both store and index are running; the guards
  // in the other methods rely on it.
  bInited = true;
  resetSimFolder();
  InitFolders();
  return result;
}

void PhoneBookImpl::InitFolders() {
  pCurrentFolder = &RootFolder;
  RootFolder.setId(GSM::PhoneBook::cRootFolder);
  for (int i = 0; i < 3; ++i) SpecFolders[i].setId(GSM::PhoneBook::cContactFolder + i);
}

GSM::Result PhoneBookImpl::Exit() {
  if (bInited) {
    ContactIndex::get().stop();
    ContactCache::get().close();
    bInited = false;
  }
  return GSM::Result();
}

// Notifications for other databases, or with id 0, are ignored. The return to the root comes
// before the events, so a handler asking for the current folder already gets the root.
void PhoneBookImpl::databaseChanged(DWORD oid) {
  ContactCache& cache = ContactCache::get();
  if (oid == 0 || oid != cache.getDatabaseId()) return;
  cache.forgetCursor();
  setCurrentFolder(GSM::PhoneBook::cRootFolder);
  GSM::PhoneBook::handlerList().forEach(
      [](GSM::PhoneBook& handler) { handler.eventSpecialFolderChanged(GSM::PhoneBook::cRootFolder); });
}

GSM::Result PhoneBookImpl::setCurrentFolder(int id) {
  if (!bInited) return failed(PhoneBookCodes::kSetCurrentFolder, PhoneBookCodes::kNotInitialized);
  // Asking for the current folder changes nothing and counts as success.
  if (id == GSM::PhoneBook::cCurrentFolder) return GSM::Result(PhoneBookCodes::kSetCurrentFolder);
  if (id == GSM::PhoneBook::cRootFolder) {
    pCurrentFolder = &RootFolder;
    return ContactIndex::get().setFolder(&RootFolder);
  }
  if (id < ContactCache::kFirstCategoryFolder) {
    return failed(PhoneBookCodes::kSetCurrentFolder, PhoneBookCodes::kInvalidFolder);
  }
  GSM::Container<GSM::Folder*>* categories = RootFolder.getSubFolders();
  // getSubFolders returns null only when memory ran out while listing; a missing category database
  // gives an empty list, which ends below as kInvalidFolder.
  if (categories == nullptr) return failed(PhoneBookCodes::kSetCurrentFolder, PhoneBookCodes::kNotEnoughMemory);
  for (int i = 0; i < categories->size(); ++i) {
    GSM::Folder* category = categories->get(i);
    if (category->getId() != id) continue;
    // Name and id are carried over to SubFolder because the listed folders are deleted at the next
    // getSubFolders call, while pCurrentFolder must stay valid.
    SubFolder.setName(category->getName());
    SubFolder.setId(id);
    pCurrentFolder = &SubFolder;
    return ContactIndex::get().setFolder(&SubFolder);
  }
  return failed(PhoneBookCodes::kSetCurrentFolder, PhoneBookCodes::kInvalidFolder);
}

GSM::Folder* PhoneBookImpl::getFolder(GSM::PhoneBook::SpecialFolderId id) {
  if (!bInited) return nullptr;
  switch (id) {
    case GSM::PhoneBook::cCurrentFolder:
      return pCurrentFolder;
    case GSM::PhoneBook::cRootFolder:
      return &RootFolder;
    case GSM::PhoneBook::cContactFolder:
      return &SpecFolders[0];
    case GSM::PhoneBook::cRecipientFolder:
      return &SpecFolders[1];
    case GSM::PhoneBook::cPickerFolder:
      return &mPicker;
    default:
      return nullptr;
  }
}

GSM::SimFolder* PhoneBookImpl::getSimFolder() { return simFolder(); }

GSM::SimFolder* PhoneBookImpl::getSimFolderForOutlook() { return simFolderForOutlook(); }

GSM::Result PhoneBookImpl::pickContact(GSM::PhoneBook* receiver, HWND owner, const WCHAR* title) {
  mPicker.setName(title);
  mPicker.setReceiver(receiver);
  // Emptied before the dialog opens, so an earlier choice cannot be reported as the new answer.
  // There is one picker, and a further call replaces both receiver and contents.
  mPicker.clear();
  return mPicker.edit(owner);
}

GSM::Result PhoneBookImpl::findContacts(const WCHAR* text) { return ContactIndex::get().findContacts(text); }

int PhoneBookImpl::findLetter(WCHAR letter) { return ContactIndex::get().findLetter(letter); }

GSM::Result PhoneBookImpl::readSim() { return readSimPhoneBook(); }

GSM::Result PhoneBookImpl::writeSim(bool fromOutlookCopy) { return writeSimPhoneBook(fromOutlookCopy); }

GSM::Result PhoneBookImpl::exportSimToOutlook(GSM::Folder* folder, GSM::PhoneNumber::Id id) {
  // Function code 0 is used here, since the request is turned down before an operation begins.
  if (!bInited) return GSM::Result(0, PhoneBookCodes::kNotInitialized, GSM::Result::cStringId);
  return exportSimFolderToOutlook(folder, id);
}

GSM::Result PhoneBookImpl::importSimFromOutlook(GSM::Folder* folder) {
  if (!bInited) return GSM::Result(0, PhoneBookCodes::kNotInitialized, GSM::Result::cStringId);
  return importSimFolderFromOutlook(folder);
}

GSM::Result PhoneBookImpl::simIsReady() { return simPhoneBookReady(); }

// Scans the records from position 0 and returns the first match. With prefixes "+49" and "0", a
// number given as "089 12" is searched as "+498912" and returned as "08912".
GSM::Contact* PhoneBookImpl::lookup(const WCHAR* number) {
  static ContactImpl found;
  if (!bInited || number == nullptr) return nullptr;
  // Read once so that the key, the comparisons and the national form all use the same prefixes.
  const DialingPrefixes prefixes = currentDialingPrefixes();
  WCHAR key[kNumberKeySize];
  normaliseNumber(key, number, kNumberKeySize, true, prefixes);
  ContactCache& cache = ContactCache::get();
  const int count = cache.getItemCount();
  for (int position = 0; position < count; ++position) {
    // The match, its identifier and its fields come from one record.
    auto lock = cache.lock();
    const GSM::PhoneNumber::Id id = cache.findNumber(position, 0, key, prefixes);
    CEOID oid = 0;
    // A record whose identifier cannot be read is passed over like one without a match.
    if (id == GSM::PhoneNumber::cNone || !cache.getRecordId(position, 0, oid)) continue;
    found.loadFromStore(oid, false, 0);
    found.setDefaultNumber(id);
    WCHAR national[kNumberKeySize];
    normaliseNumber(national, number, kNumberKeySize, false, prefixes);
    // Replaces the stored spelling of the matched number with the caller's number in normalised
    // form, under the same id.
    found.setNumber(id, national);
    return &found;
  }
  return nullptr;
}
