#pragma once
// One SIM phone book storage (27.007 +CPBS/+CPBR/+CPBW/+CPBF): numbered
// locations from 1 to the capacity. Texts are kept as the bytes the host sent.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hdk::sim {

struct PhoneBookEntry {
  std::string number;
  int type = 129;  // 145 international, 129 unknown (24.008 type of address)
  std::string text;
};

class PhoneBook {
public:
  explicit PhoneBook(int capacity = 0) : capacity_(capacity) {}

  int capacity() const { return capacity_; }
  int used() const { return static_cast<int>(entries_.size()); }
  const PhoneBookEntry* at(int index) const;
  // Writes a location; index 0 takes the first free one. Returns the index
  // used, or nothing when the book is full or the index is out of range.
  std::optional<int> write(int index, PhoneBookEntry entry);
  bool erase(int index);
  std::vector<std::pair<int, PhoneBookEntry>> findByTextPrefix(const std::string& prefix) const;

private:
  int capacity_;
  std::map<int, PhoneBookEntry> entries_;
};

}  // namespace hdk::sim
