// The phone book search's index of name prefixes: the first 16 characters of
// each contact's name, sorted without regard to case. Entry numbers are
// sorted, not the entries.
#pragma once

#include <cstdint>
#include <memory>

#include "win32/types.h"

class ContactSearchIndex {
 public:
  static constexpr int kNameCharacters = 16;

  // Room for `capacity` entries; `success` is false when capacity is below 1
  // or there is no memory.
  ContactSearchIndex(int capacity, bool& success);
  ContactSearchIndex(const ContactSearchIndex&) = delete;
  ContactSearchIndex& operator=(const ContactSearchIndex&) = delete;

  // Reads the names of `capacity` records from `firstPosition` in `view`. A
  // name that begins with `searchText` (ignoring case) is left out; an empty
  // name abandons the fill (false).
  bool fill(int view, int32_t firstPosition, const WCHAR* searchText);
  void sort();
  // Copies the entry words in sorted order, at most `capacity` of them (which
  // is reduced to the count when larger). `firstPosition` is the index of the
  // first copied entry that sorts after `searchText`, -1 when none.
  void find(DWORD* words, int& capacity, int& firstPosition, const WCHAR* searchText) const;

  int getCount() const { return count_; }

  // An entry word: bits 0-23 the record position, 24-25 the view, 26-31 set.
  static DWORD makeWord(int view, int32_t position);

 private:
  struct Entry {
    DWORD word;
    WCHAR name[kNameCharacters];
  };

  // The index owns its entries: a second index cannot free the first's.
  int capacity_ = 0;
  int count_ = 0;
  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<int32_t[]> order_;
};
