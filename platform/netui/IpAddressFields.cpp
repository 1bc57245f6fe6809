#include "IpAddressFields.h"

#include <algorithm>

namespace hdk::netui {

int IpAddressFields::address(DWORD& value) const {
  value = 0;
  int filled = 0;
  for (int i = 0; i < kCount; ++i) {
    value = (value << 8) | static_cast<DWORD>(fields_[static_cast<size_t>(i)].value_or(0));
    filled += fields_[static_cast<size_t>(i)].has_value();
  }
  return filled;
}

void IpAddressFields::setAddress(DWORD value) {
  for (int i = 0; i < kCount; ++i) {
    fields_[static_cast<size_t>(i)] = static_cast<int>((value >> (8 * (kCount - 1 - i))) & 0xFF);
  }
}

void IpAddressFields::clear() {
  fields_.fill(std::nullopt);
  current_ = 0;
}

bool IpAddressFields::blank() const {
  return std::none_of(fields_.begin(), fields_.end(), [](const auto& f) { return f.has_value(); });
}

bool IpAddressFields::setRange(int field, BYTE low, BYTE high) {
  if (field < 0 || field >= kCount || low > high) return false;
  low_[static_cast<size_t>(field)] = low;
  high_[static_cast<size_t>(field)] = high;
  clampToRange(field);
  return true;
}

void IpAddressFields::setCurrent(int field) { current_ = std::clamp(field, 0, kCount - 1); }

void IpAddressFields::clampToRange(int field) {
  auto& f = fields_[static_cast<size_t>(field)];
  if (f) f = std::clamp(*f, static_cast<int>(low_[static_cast<size_t>(field)]), static_cast<int>(high_[static_cast<size_t>(field)]));
}

bool IpAddressFields::type(char16_t c) {
  if (c == u'.' || c == u' ') {
    // Moving on from a blank field does nothing, as a person expects.
    if (fields_[static_cast<size_t>(current_)] && current_ < kCount - 1) ++current_;
    return false;
  }
  if (c < u'0' || c > u'9') return false;
  auto& f = fields_[static_cast<size_t>(current_)];
  int digits = f ? (*f >= 100 ? 3 : *f >= 10 ? 2 : 1) : 0;
  if (digits == 3) {
    if (current_ == kCount - 1) return false;
    ++current_;
    return type(c);
  }
  f = (f ? *f * 10 : 0) + (c - u'0');
  clampToRange(current_);
  // Full when three digits are there or no further digit could fit.
  if ((digits + 1 == 3 || *f * 10 > 255) && current_ < kCount - 1) ++current_;
  return true;
}

bool IpAddressFields::erase() {
  auto& f = fields_[static_cast<size_t>(current_)];
  if (!f) {
    if (current_ == 0) return false;
    --current_;
    return erase();
  }
  f = *f >= 10 ? std::optional<int>(*f / 10) : std::nullopt;
  return true;
}

std::u16string IpAddressFields::text() const {
  std::u16string out;
  for (int i = 0; i < kCount; ++i) {
    if (i) out += u'.';
    if (const auto& f = fields_[static_cast<size_t>(i)]) {
      std::string digits = std::to_string(*f);
      out.append(digits.begin(), digits.end());
    }
  }
  return out;
}

void IpAddressFields::setText(std::u16string_view text) {
  clear();
  int field = 0;
  for (char16_t c : text) {
    if (c == u'.') {
      if (++field == kCount) break;
      continue;
    }
    if (c < u'0' || c > u'9') continue;
    auto& f = fields_[static_cast<size_t>(field)];
    f = std::min(255, (f ? *f * 10 : 0) + (c - u'0'));
  }
  for (int i = 0; i < kCount; ++i) clampToRange(i);
}

}  // namespace hdk::netui
