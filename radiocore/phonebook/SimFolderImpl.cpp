#include "SimFolderImpl.h"

#include <new>

#include "PhoneBookCodes.h"

using PhoneBookCodes::failed;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A text cut to at most `length` characters.
StringBuffer cut(const WCHAR* text, int length) {
  StringBuffer result(text == nullptr ? u"" : text);
  if (length >= 0 && result.getLength() > length) result.truncate(length);
  return result;
}

}  // namespace

int SimFolderImpl::size() {
  Lock lock(mutex_);
  return static_cast<int>(entries_.size());
}

GSM::Contact* SimFolderImpl::get(int index) { return entryAt(index); }

ContactImpl* SimFolderImpl::entryAt(int index) {
  Lock lock(mutex_);
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return entries_[static_cast<size_t>(index)].get();
}

int SimFolderImpl::getState() {
  Lock lock(mutex_);
  return state_;
}

void SimFolderImpl::getLengths(int* numberLength, int* textLength) {
  Lock lock(mutex_);
  if (numberLength != nullptr) *numberLength = numberLength_;
  if (textLength != nullptr) *textLength = textLength_;
}

int SimFolderImpl::getFirstIndex() {
  Lock lock(mutex_);
  return firstIndex_;
}

GSM::Result SimFolderImpl::updateEntry(int index, const WCHAR* name, const WCHAR* number, int newIndex) {
  Lock lock(mutex_);
  const int count = static_cast<int>(entries_.size());
  if (index < 0 || index >= count || newIndex < 0 || newIndex >= count) {
    return failed(PhoneBookCodes::kUpdateSimEntry, PhoneBookCodes::kInvalidIndex);
  }
  if (number == nullptr) return failed(PhoneBookCodes::kUpdateSimEntry, PhoneBookCodes::kNullParameter);
  ContactImpl* entry = entries_[static_cast<size_t>(index)].get();
  if (entry == nullptr) return failed(PhoneBookCodes::kUpdateSimEntry, PhoneBookCodes::kMissingEntry);
  if (number[0] != 0) {
    const StringBuffer text = cut(name, textLength_);
    const StringBuffer digits = cut(number, numberLength_);
    entry->setSurname(text.getText());
    GSM::PhoneNumber::Id id = entry->getDefaultNumber();
    if (id == GSM::PhoneNumber::cNone) id = GSM::PhoneNumber::cMobile;
    if (!entry->setNumber(id, digits.getText())) {
      return failed(PhoneBookCodes::kUpdateSimEntry, PhoneBookCodes::kNotEnoughMemory);
    }
    entry->setDefaultNumber(id);
  } else {
    entry->reset();
  }
  if (newIndex != index) std::swap(entries_[static_cast<size_t>(index)], entries_[static_cast<size_t>(newIndex)]);
  return GSM::Result(PhoneBookCodes::kUpdateSimEntry);
}

GSM::Result SimFolderImpl::insertCopy(int index) {
  Lock lock(mutex_);
  const int count = static_cast<int>(entries_.size());
  if (index < 0 || index > count - 2) return failed(PhoneBookCodes::kInsertSimCopy, PhoneBookCodes::kInvalidIndex);
  ContactImpl* source = entries_[static_cast<size_t>(index)].get();
  if (source == nullptr) return failed(PhoneBookCodes::kInsertSimCopy, PhoneBookCodes::kMissingEntry);
  std::unique_ptr<ContactImpl> copy(new (std::nothrow) ContactImpl());
  if (!copy) return failed(PhoneBookCodes::kInsertSimCopy, PhoneBookCodes::kNotEnoughMemory);
  copy->assign(*source);
  entries_.pop_back();
  entries_.insert(entries_.begin() + index + 1, std::move(copy));
  if (importedCount != -1 && importedCount < count) ++importedCount;
  return GSM::Result(PhoneBookCodes::kInsertSimCopy);
}

GSM::Result SimFolderImpl::removeEntry(int index) {
  Lock lock(mutex_);
  const int count = static_cast<int>(entries_.size());
  if (index < 0 || index >= count) return failed(PhoneBookCodes::kRemoveSimEntry, PhoneBookCodes::kInvalidIndex);
  std::unique_ptr<ContactImpl> fresh(new (std::nothrow) ContactImpl());
  if (!fresh) return failed(PhoneBookCodes::kRemoveSimEntry, PhoneBookCodes::kNotEnoughMemory);
  entries_.erase(entries_.begin() + index);
  entries_.push_back(std::move(fresh));
  if (importedCount != -1) {
    --importedCount;
    if (importPosition != -1 && refill != nullptr) refill(*this);
  }
  return GSM::Result(PhoneBookCodes::kRemoveSimEntry);
}

void SimFolderImpl::empty() {
  entries_.clear();
  importPosition = -1;
  importedCount = -1;
  categoryFilter = 1;
}

void SimFolderImpl::setState(int state) {
  Lock lock(mutex_);
  state_ = state;
  if (state == cNothingKnown || state == cUnusable) empty();
}

void SimFolderImpl::setUp(int first, int last, int numberLength, int textLength) {
  Lock lock(mutex_);
  empty();
  for (int i = first; i <= last; ++i) entries_.push_back(std::make_unique<ContactImpl>());
  firstIndex_ = first;
  numberLength_ = numberLength;
  textLength_ = textLength;
  state_ = cPositionsKnown;
}

void SimFolderImpl::clearEntries() {
  Lock lock(mutex_);
  for (auto& entry : entries_) {
    if (entry) entry->reset();
  }
}

bool SimFolderImpl::copyFrom(SimFolderImpl& other) {
  if (&other == this) return true;
  std::scoped_lock both(mutex_, other.mutex_);
  std::vector<std::unique_ptr<ContactImpl>> copies;
  for (auto& entry : other.entries_) {
    if (!entry) return false;
    std::unique_ptr<ContactImpl> copy(new (std::nothrow) ContactImpl(*entry));
    if (!copy) return false;
    copies.push_back(std::move(copy));
  }
  entries_ = std::move(copies);
  state_ = other.state_;
  numberLength_ = other.numberLength_;
  textLength_ = other.textLength_;
  firstIndex_ = other.firstIndex_;
  importPosition = other.importPosition;
  importedCount = other.importedCount;
  categoryFilter = other.categoryFilter;
  return true;
}

bool SimFolderImpl::readEntry(int position, StringBuffer& text, StringBuffer& number) {
  Lock lock(mutex_);
  ContactImpl* entry = entryAt(position);
  if (entry == nullptr) return false;
  text.assign(entry->getText(ContactImpl::cSurname));
  number.clear();
  const GSM::PhoneNumber::Id id = entry->getDefaultNumber();
  GSM::Container<GSM::PhoneNumber*>* numbers = entry->getNumbers();
  for (int i = 0; id != GSM::PhoneNumber::cNone && i < numbers->size(); ++i) {
    if (numbers->get(i)->getId() == id) {
      number.assign(numbers->get(i)->getNumber());
      break;
    }
  }
  return true;
}
