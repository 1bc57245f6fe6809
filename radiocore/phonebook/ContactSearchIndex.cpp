/*
 * Builds a sorted table of contact-name prefixes for the phone book search. The calls belong in
 * the order fill, sort, find: fill loads names through readContactName and numbers them in reading
 * order, sort rearranges only those numbers, and find walks them to hand out entry words. A new
 * fill starts again from an empty table.
 */
#include "ContactSearchIndex.h"

#include <algorithm>
#include <new>

#include "ContactNames.h"
#include "win32/strings.h"

namespace {

constexpr DWORD kPositionMask = 0x00FFFFFF;
constexpr DWORD kViewMask = 0x3;
constexpr int kViewShift = 24;
constexpr DWORD kMarkerBits = 0xFC000000;

using NameText = WCHAR[ContactSearchIndex::kNameCharacters + 1];

// An entry's 16 characters, which need not end with a zero, as a text.
void asText(const WCHAR* name, NameText& text) {
  std::copy_n(name, ContactSearchIndex::kNameCharacters, text);
  text[ContactSearchIndex::kNameCharacters] = 0;
}

// Both names are terminated first, because a full 16-character entry has no zero of its own.
int compareNames(const WCHAR* first, const WCHAR* second) {
  NameText a, b;
  asText(first, a);
  asText(second, b);
  return _wcsnicmp(a, b, ContactSearchIndex::kNameCharacters);
}

}  // namespace

// View 1 and position 5 give 0xFC000000 | 0x01000000 | 0x000005 = 0xFD000005; higher bits of
// either argument are masked off.
DWORD ContactSearchIndex::makeWord(int view, int32_t position) {
  return kMarkerBits | ((static_cast<DWORD>(view) & kViewMask) << kViewShift) |
         (static_cast<DWORD>(position) & kPositionMask);
}

ContactSearchIndex::ContactSearchIndex(int capacity, bool& success) {
  success = false;
  if (capacity < 1) return;
  entries_.reset(new (std::nothrow) Entry[static_cast<size_t>(capacity)]());
  order_.reset(new (std::nothrow) int32_t[static_cast<size_t>(capacity)]());
  // If either array is missing both are dropped and capacity_ stays 0, so a later fill reads
  // nothing.
  if (!entries_ || !order_) {
    entries_.reset();
    order_.reset();
    return;
  }
  capacity_ = capacity;
  success = true;
}

bool ContactSearchIndex::fill(int view, int32_t firstPosition, const WCHAR* searchText) {
  count_ = 0;
  const int searchLength = lstrlenW(searchText);
  for (int i = 0; i < capacity_; ++i) {
    WCHAR name[kNameCharacters] = {};
    const int length = readContactName(view, firstPosition + i, name, kNameCharacters);
    // Stopping here keeps the entries gathered so far in count_, although the result is false.
    if (length <= 0 || name[0] == 0) return false;
    // Names that begin with the search text were found by the first pass.
    NameText nameText;
    asText(name, nameText);
    // Skipped records still use up a step of the loop, so count_ can end below capacity_.
    if (searchLength > 0 && _wcsnicmp(nameText, searchText, static_cast<size_t>(searchLength)) == 0) continue;
    Entry& entry = entries_[count_];
    entry.word = makeWord(view, firstPosition + i);
    std::copy_n(name, kNameCharacters, entry.name);
    order_[count_] = count_;
    ++count_;
  }
  return true;
}

void ContactSearchIndex::sort() {
  std::sort(order_.get(), order_.get() + count_, [this](int32_t a, int32_t b) {
    return compareNames(entries_[a].name, entries_[b].name) < 0;
  });
}

void ContactSearchIndex::find(DWORD* words, int& capacity, int& firstPosition, const WCHAR* searchText) const {
  if (capacity > count_) capacity = count_;
  firstPosition = -1;
  for (int i = 0; i < capacity; ++i) {
    const Entry& entry = entries_[order_[i]];
    words[i] = entry.word;
    NameText name;
    asText(entry.name, name);
    // Since entries arrive in sorted order, the first one greater than the text marks the place
    // and later ones leave it alone.
    if (firstPosition < 0 && _wcsnicmp(name, searchText != nullptr ? searchText : u"", kNameCharacters) > 0) {
      firstPosition = i;
    }
  }
}
