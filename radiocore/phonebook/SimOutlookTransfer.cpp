#include "SimOutlookTransfer.h"

#include <string>

#include "ContactCache.h"
#include "ContactIndex.h"
#include "GsmAlphabet.h"
#include "PhoneBookCodes.h"
#include "PhoneBookImpl.h"

namespace {

// Whether record r qualifies and, when it does, loads it into `entry`.
bool loadRecord(SimFolderImpl& folder, ContactImpl& entry, int record) {
  ContactCache& store = ContactCache::get();
  if (folder.categoryFilter != GSM::PhoneBook::cRootFolder && !store.hasCategory(record, 0, folder.categoryFilter)) {
    return false;
  }
  CEOID oid = 0;
  if (!store.getRecordId(record, 0, oid)) return false;
  int numberLength = 0;
  int textLength = 0;
  folder.getLengths(&numberLength, &textLength);
  if (entry.loadForSim(oid, numberLength, textLength)) return true;
  entry.reset();
  return false;
}

// Whether `name` ends with `ending`.
bool endsWith(const std::u16string& name, const std::u16string& ending) {
  return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

void keepGsmCharacters(StringBuffer& text) {
  std::u16string kept;
  for (const WCHAR* c = text.getText(); c != nullptr && *c != 0; ++c) {
    if (GsmAlphabet::isRepresentable(*c)) kept += *c;
  }
  text.assign(kept.c_str());
}

bool ContactImpl::loadForSim(CEOID oid, int numberLength, int textLength) {
  loadFromStore(oid, true, numberLength);
  chooseFirstNumber();
  if (defaultNumber_ == GSM::PhoneNumber::cNone) return false;
  StringBuffer name(getName(5, 0, false, nullptr));
  StringBuffer suffix(u" (");
  suffix.append(GSM::PhoneNumber::getIdName(defaultNumber_, false));
  suffix.append(u")");
  if (name.getLength() + suffix.getLength() + 1 <= textLength) name.append(suffix.getText());
  if (name.getLength() > textLength) name.truncate(textLength);
  keepGsmCharacters(name);
  texts_[cSurname].assign(name);
  // The SIM text is the surname whatever the contact's name kind was: a
  // company-only contact would otherwise be written with its whole company
  // text, uncut and unfiltered.
  nameKind_ = 0;
  return true;
}

GSM::Result importIntoSimFolder(SimFolderImpl& folder) {
  GSM::Result result(PhoneBookCodes::kReadOutlookContacts);
  std::lock_guard<std::recursive_mutex> lock(folder.lock());
  const int size = folder.size();
  for (int i = 0; i < size; ++i) {
    if (folder.entryAt(i) == nullptr) return result(PhoneBookCodes::kMissingEntry, GSM::Result::cStringId);
  }
  folder.clearEntries();
  const int count = ContactCache::get().getItemCount();
  int filled = 0;
  int record = 0;
  for (; filled < size && record < count; ++record) {
    if (loadRecord(folder, *folder.entryAt(filled), record)) ++filled;
  }
  folder.importedCount = filled;
  folder.importPosition = record >= count ? -1 : record;
  folder.refill = refillSimFolder;
  return result;
}

void refillSimFolder(SimFolderImpl& folder) {
  std::lock_guard<std::recursive_mutex> lock(folder.lock());
  ContactImpl* last = folder.entryAt(folder.size() - 1);
  if (last == nullptr) return;
  const int count = ContactCache::get().getItemCount();
  while (folder.importPosition != -1 && folder.importPosition < count) {
    const int record = folder.importPosition++;
    if (loadRecord(folder, *last, record)) {
      ++folder.importedCount;
      break;
    }
  }
  if (folder.importPosition >= count) folder.importPosition = -1;
}

GSM::Result exportFromSimFolder(SimFolderImpl& folder, GSM::Folder* target, GSM::PhoneNumber::Id id) {
  GSM::Result result(PhoneBookCodes::kExportSim);
  if (target == nullptr) return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  const bool root = target == PhoneBookImpl::getFolder(GSM::PhoneBook::cRootFolder);
  const StringBuffer category(root ? u"" : target->getName());
  std::lock_guard<std::recursive_mutex> lock(folder.lock());
  const int size = folder.size();
  for (int i = 0; i < size; ++i) {
    StringBuffer text;
    StringBuffer number;
    if (!folder.readEntry(i, text, number)) return result(PhoneBookCodes::kMissingEntry, GSM::Result::cStringId);
    std::u16string name(text.getText() == nullptr ? u"" : text.getText());
    while (!name.empty() && name.back() == u' ') name.pop_back();
    for (int kind = 0; kind < GSM::PhoneNumber::kKinds; ++kind) {
      const std::u16string label =
          u"(" + std::u16string(GSM::PhoneNumber::getIdName(static_cast<GSM::PhoneNumber::Id>(kind), false)) + u")";
      if (endsWith(name, label)) {
        name.erase(name.size() - label.size());
        break;
      }
    }
    if (number.getLength() == 0) continue;
    if (!ContactCache::get().addContact(name.c_str(), nullptr, number.getText(), id, category.getText())) {
      return result(PhoneBookCodes::kOutlookError, GSM::Result::cStringId);
    }
  }
  ContactIndex::get().refresh(true);
  return result;
}
