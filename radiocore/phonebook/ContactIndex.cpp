#include "ContactIndex.h"

#include <algorithm>
#include <new>

#include "ContactCache.h"
#include "ContactSearchIndex.h"
#include "PhoneBook.h"
#include "PhoneBookCodes.h"
#include "win32/strings.h"

using PhoneBookCodes::failed;

namespace {

constexpr WCHAR kAboveAll = 0xFFFF;

const WCHAR* textOf(const StringBuffer& text) { return text.isEmpty() ? u"" : text.getText(); }

// Case-insensitive whole-text order; an empty value sorts after every name,
// as the store's views keep it.
bool isBelow(const StringBuffer& value, const WCHAR* key) {
  return !value.isEmpty() && _wcsicmp(value.getText(), key) < 0;
}

}  // namespace

ContactIndex& ContactIndex::get() {
  static ContactIndex index;
  return index;
}

DWORD ContactIndex::makeEntry(int position, int view, DWORD chosen) {
  return (static_cast<DWORD>(position) & 0x00FFFFFFu) | ((static_cast<DWORD>(view) & 0x3u) << 24) | (chosen << 26);
}

int ContactIndex::entryPosition(DWORD entry) {
  // Signed 24 bits.
  return static_cast<int>(static_cast<int32_t>(entry << 8) >> 8);
}

GSM::Result ContactIndex::setDefaultNumber(GSM::PhoneNumber::Id id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GSM::Result result = ContactImpl::setDefaultNumber(id);
  if (current_ >= 0 && current_ < count_) {
    DWORD& entry = entries_[static_cast<size_t>(current_)];
    entry = makeEntry(entryPosition(entry), entryView(entry), static_cast<DWORD>(id) & kNotChosen);
  }
  return result;
}

bool ContactIndex::start() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ready_ = resizeLocked().isOk();
  fillAllLocked();
  return ready_;
}

void ContactIndex::stop() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  entries_.reset();
  total_ = 0;
  count_ = 0;
  current_ = -1;
  ready_ = false;
}

GSM::Result ContactIndex::resize() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return resizeLocked();
}

GSM::Result ContactIndex::resizeLocked() {
  const int total = ContactCache::get().getItemCount();
  if (entries_ && total == total_) return GSM::Result();
  entries_.reset(new (std::nothrow) DWORD[static_cast<size_t>(std::max(total, 1))]);
  count_ = 0;
  current_ = -1;
  valid_ = false;
  if (!entries_) {
    total_ = 0;
    return GSM::Result(0, PhoneBookCodes::kNotEnoughMemory, GSM::Result::cStringId);
  }
  total_ = total;
  return GSM::Result();
}

bool ContactIndex::fillAll() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return fillAllLocked();
}

bool ContactIndex::fillAllLocked() {
  if (!ready_ || !resizeLocked().isOk()) return false;
  searchText_.clear();
  selectedName_.clear();
  for (int i = 0; i < total_; ++i) entries_[static_cast<size_t>(i)] = makeEntry(i, 0, kNotChosen);
  count_ = total_;
  valid_ = true;
  return true;
}

GSM::Result ContactIndex::select(GSM::Folder* folder) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return selectLocked(folder);
}

GSM::Result ContactIndex::selectLocked(GSM::Folder* folder) {
  const WCHAR* name = folder != nullptr ? folder->getName() : u"";
  if (valid_ && lstrcmpW(name != nullptr ? name : u"", textOf(selectedName_)) == 0) return GSM::Result();
  GSM::Result resized = resizeLocked();
  if (!resized.isOk()) return resized;
  GSM::Result chosen = setFolderLocked(folder);
  if (!chosen.isOk()) return chosen;
  refresh(false);
  return GSM::Result();
}

GSM::Result ContactIndex::setFolder(GSM::Folder* folder) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return setFolderLocked(folder);
}

GSM::Result ContactIndex::setFolderLocked(GSM::Folder* folder) {
  if (!ready_) return failed(PhoneBookCodes::kSetCurrentFolder, PhoneBookCodes::kNotInitialized);
  if (folder == nullptr) return failed(PhoneBookCodes::kSetCurrentFolder, PhoneBookCodes::kInvalidFolder);
  if (!resizeLocked().isOk()) return failed(PhoneBookCodes::kSetCurrentFolder, PhoneBookCodes::kNotEnoughMemory);
  selectedName_.assign(folder->getName());
  searchText_.clear();
  valid_ = false;
  return GSM::Result(PhoneBookCodes::kSetCurrentFolder);
}

bool ContactIndex::refresh(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!ready_) return false;
  if (force) valid_ = false;
  if (!valid_) {
    StringBuffer text(searchText_);
    findLocked(textOf(text));
    current_ = -1;
  }
  return true;
}

int ContactIndex::size(GSM::Folder* folder) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!ready_ || !selectLocked(folder).isOk()) return 0;
  return count_;
}

GSM::Contact* ContactIndex::get(GSM::Folder* folder, int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!ready_ || folder == nullptr || !selectLocked(folder).isOk() || index < 0 || index >= count_) return nullptr;
  const DWORD entry = entries_[static_cast<size_t>(index)];
  CEOID oid = 0;
  if (!ContactCache::get().getRecordId(entryPosition(entry), entryView(entry), oid)) return nullptr;
  loadFromStore(oid, false, 0);
  current_ = index;
  GSM::PhoneNumber::Id chosen = static_cast<GSM::PhoneNumber::Id>(entryChosen(entry));
  if (entryChosen(entry) == kNotChosen) {
    GSM::Container<GSM::PhoneNumber*>* numbers = getNumbers();
    chosen = numbers->size() > 0 ? numbers->get(0)->getId() : GSM::PhoneNumber::cNone;
  }
  setDefaultNumber(chosen);
  return this;
}

GSM::Result ContactIndex::showDetails(GSM::Folder* folder, int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!ready_) return failed(PhoneBookCodes::kShowDetails, PhoneBookCodes::kNotInitialized);
  if (!selectLocked(folder).isOk()) return failed(PhoneBookCodes::kShowDetails, PhoneBookCodes::kNotEnoughMemory);
  if (index < 0 || index >= count_) return failed(PhoneBookCodes::kShowDetails, PhoneBookCodes::kInvalidIndex);
  const DWORD entry = entries_[static_cast<size_t>(index)];
  ContactCache::get().showContact(entryPosition(entry), entryView(entry));
  return GSM::Result(PhoneBookCodes::kShowDetails);
}

GSM::Result ContactIndex::findContacts(const WCHAR* text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!ready_) return GSM::Result(0, PhoneBookCodes::kNotInitialized, GSM::Result::cStringId);
  findLocked(text != nullptr ? text : u"");
  return GSM::Result();
}

void ContactIndex::findLocked(const WCHAR* text) {
  if (!valid_) ContactCache::get().forgetCursor();
  StringBuffer search(text);
  searchText_.assign(search);
  StringBuffer upper(search);
  if (!search.isEmpty()) upper.appendChar(kAboveAll);
  if (selectedName_.isEmpty()) {
    searchRoot(search, upper);
  } else {
    searchCategory(search, upper);
  }
  valid_ = true;
}

int ContactIndex::lowerBound(int view, int propIndex, const WCHAR* key) {
  ContactCache& cache = ContactCache::get();
  int low = 0, high = total_;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    StringBuffer value;
    cache.getText(middle, view, propIndex, value);
    if (isBelow(value, key)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

void ContactIndex::searchRoot(const StringBuffer& text, const StringBuffer& upper) {
  if (text.isEmpty()) {
    fillAllLocked();
    return;
  }
  const WCHAR* key = text.getText();
  // Pass 1: file-as names that begin with the text.
  const int low = lowerBound(0, ContactCache::cFileAs, key);
  const int high = lowerBound(0, ContactCache::cFileAs, upper.getText());
  const int p = std::max(0, high - low);
  for (int i = 0; i < p; ++i) entries_[static_cast<size_t>(i)] = makeEntry(low + i, 0, kNotChosen);

  // Pass 2: given names that begin with it, placed by their file-as names.
  const int low2 = lowerBound(1, ContactCache::cGivenName, key);
  const int q = lowerBound(1, ContactCache::cGivenName, upper.getText()) - low2;
  int r = 0;
  int k = -1;
  if (q > 0) {
    bool created = false;
    ContactSearchIndex index(q, created);
    if (created && index.fill(1, low2, key)) {
      index.sort();
      r = total_ - p;
      index.find(entries_.get() + p, r, k, key);
    }
  }
  // The given-name matches that sort before the text go first.
  if (k != 0 && r > 0) {
    const int ahead = k == -1 ? r : k;
    std::rotate(entries_.get(), entries_.get() + p, entries_.get() + p + ahead);
  }
  count_ = p + r;
}

void ContactIndex::searchCategory(const StringBuffer& text, const StringBuffer& upper) {
  count_ = 0;
  GSM::Folder* folder = GSM::PhoneBook::getFolder(GSM::PhoneBook::cCurrentFolder);
  const int id = folder != nullptr ? folder->getId() : 0;
  if (id < ContactCache::kFirstCategoryFolder) return;
  ContactCache& cache = ContactCache::get();
  auto inRange = [&](const StringBuffer& value) {
    return !value.isEmpty() && _wcsicmp(value.getText(), text.getText()) >= 0 &&
           _wcsicmp(value.getText(), upper.getText()) < 0;
  };
  for (int position = 0; position < total_; ++position) {
    // The category and the names come from one record, whatever the caller
    // lookup's thread reads in between.
    auto record = cache.lock();
    if (!cache.hasCategory(position, 0, id)) continue;
    bool listed = text.isEmpty();
    if (!listed) {
      StringBuffer value;
      cache.getText(position, 0, ContactCache::cFileAs, value);
      listed = inRange(value);
      if (!listed) {
        cache.getText(position, 0, ContactCache::cGivenName, value);
        listed = inRange(value);
      }
    }
    if (listed) entries_[static_cast<size_t>(count_++)] = makeEntry(position, 0, kNotChosen);
  }
}

int ContactIndex::findLetter(WCHAR letter) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!ready_ || count_ == 0) return -1;
  const WCHAR key[2] = {letter, 0};
  ContactCache& cache = ContactCache::get();
  int low = 0, high = count_;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    const DWORD entry = entries_[static_cast<size_t>(middle)];
    StringBuffer value;
    cache.getText(entryPosition(entry), entryView(entry), ContactCache::cFileAs, value);
    if (isBelow(value, key)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < count_ ? low : count_ - 1;
}
