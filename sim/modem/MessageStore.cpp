#include "modem/MessageStore.h"

namespace hdk::sim {

const char* statText(ShortMessage::Stat stat) {
  switch (stat) {
    case ShortMessage::Stat::RecUnread: return "REC UNREAD";
    case ShortMessage::Stat::RecRead: return "REC READ";
    case ShortMessage::Stat::StoUnsent: return "STO UNSENT";
    case ShortMessage::Stat::StoSent: return "STO SENT";
  }
  return "";
}

std::optional<ShortMessage::Stat> statFromText(const std::string& text) {
  for (int i = 0; i < 4; ++i) {
    const auto stat = static_cast<ShortMessage::Stat>(i);
    if (text == statText(stat)) return stat;
  }
  return std::nullopt;
}

std::optional<int> MessageStore::store(ShortMessage message) {
  for (int index = 1; index <= capacity_; ++index) {
    if (!slots_.count(index)) {
      slots_.emplace(index, std::move(message));
      return index;
    }
  }
  return std::nullopt;
}

ShortMessage* MessageStore::at(int index) {
  auto it = slots_.find(index);
  return it == slots_.end() ? nullptr : &it->second;
}

bool MessageStore::erase(int index) { return slots_.erase(index) > 0; }

}  // namespace hdk::sim
