// What the other processes of the handheld know of a window: one small text
// file per window under <handheld>/user/windows, named by the handle in hex.
//
//   pid 4242
//   thread 4243
//   style 10000000
//   parent 0
//   class RadioCoreEventReceiverClass
//   title PhoneBook
//
// Numbers are decimal except style and parent (hex); class and title are UTF-8
// with backslash, newline and carriage return escaped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hdk::user {

struct WindowRecord {
  uint32_t pid = 0;
  uint32_t thread = 0;
  uint32_t style = 0;
  uint32_t parent = 0;
  std::u16string className;
  std::u16string title;
  bool operator==(const WindowRecord&) const = default;
};

std::string formatWindowRecord(const WindowRecord& record);
std::optional<WindowRecord> parseWindowRecord(std::string_view text);

}  // namespace hdk::user
