#include "modem/PhoneBook.h"

#include <cctype>

namespace hdk::sim {

const PhoneBookEntry* PhoneBook::at(int index) const {
  auto it = entries_.find(index);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<int> PhoneBook::write(int index, PhoneBookEntry entry) {
  if (index == 0) {
    for (int i = 1; i <= capacity_; ++i) {
      if (!entries_.count(i)) {
        index = i;
        break;
      }
    }
    if (index == 0) return std::nullopt;
  }
  if (index < 1 || index > capacity_) return std::nullopt;
  entries_[index] = std::move(entry);
  return index;
}

bool PhoneBook::erase(int index) {
  if (index < 1 || index > capacity_) return false;
  entries_.erase(index);
  return true;
}

std::vector<std::pair<int, PhoneBookEntry>> PhoneBook::findByTextPrefix(const std::string& prefix) const {
  std::vector<std::pair<int, PhoneBookEntry>> found;
  for (const auto& [index, entry] : entries_) {
    if (entry.text.size() < prefix.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < prefix.size() && match; ++i) {
      match = std::tolower(static_cast<unsigned char>(entry.text[i])) ==
              std::tolower(static_cast<unsigned char>(prefix[i]));
    }
    if (match) found.emplace_back(index, entry);
  }
  return found;
}

}  // namespace hdk::sim
