// The four fields of an IP address as a person types them: each blank or a
// number within its range, digits going into the current field and moving
// on when it is full.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "win32/types.h"

namespace hdk::netui {

class IpAddressFields {
 public:
  static constexpr int kCount = 4;

  // Blank fields count as 0; the number of fields that are not blank.
  int address(DWORD& value) const;
  void setAddress(DWORD value);
  void clear();
  bool blank() const;
  bool setRange(int field, BYTE low, BYTE high);

  int current() const { return current_; }
  void setCurrent(int field);
  const std::optional<int>& field(int index) const { return fields_[static_cast<size_t>(index)]; }

  // A typed character: a digit, '.' or ' ' (next field); true when a field changed.
  bool type(char16_t c);
  // Backspace: the current field's last digit, or back to the field before when it is blank.
  bool erase();

  // "a.b.c.d", blank fields empty; parsing takes the same form.
  std::u16string text() const;
  void setText(std::u16string_view text);

 private:
  void clampToRange(int field);

  std::array<std::optional<int>, kCount> fields_{};
  std::array<BYTE, kCount> low_{0, 0, 0, 0};
  std::array<BYTE, kCount> high_{255, 255, 255, 255};
  int current_ = 0;
};

}  // namespace hdk::netui
