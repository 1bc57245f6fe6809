// What the other processes of the handheld know of a window: one small text
// file per window under <handheld>/user/windows, named by the handle in hex.
//
//   pid 4242
//   thread 4243
//   style 10000000
//   exstyle 80000000
//   parent 0
//   class RadioCoreEventReceiverClass
//   title PhoneBook
//   rect 0 26 240 294
//   z 17
//
// Numbers are decimal except the styles and parent (hex); class and title are UTF-8
// with backslash, newline and carriage return escaped. The rectangle is the
// window's place on the screen (its parent's client area for a child); z
// orders the top-level windows, the highest on top.
#pragma once

#include <array>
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
  std::array<int32_t, 4> rect{};  // left, top, right, bottom
  uint32_t z = 0;
  uint32_t exStyle = 0;
  bool operator==(const WindowRecord&) const = default;
};

std::string formatWindowRecord(const WindowRecord& record);
std::optional<WindowRecord> parseWindowRecord(std::string_view text);

}  // namespace hdk::user
