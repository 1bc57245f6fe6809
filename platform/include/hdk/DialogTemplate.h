// A dialog template as the resource bundle stores it (type 5): the dialog's
// frame and font, then its controls, every place and size in dialog units.
//
// Byte form (little-endian):
//   u16 version (1)
//   u32 style, u32 extended style, i16 x, y, width, height
//   u16 font point size, text font face, text caption
//   u16 control count, then per control:
//     u32 style, u32 extended style, i16 x, y, width, height, u16 id,
//     text class name, text window text
// A text is a u16 count of UTF-16 code units followed by them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hdk {

struct DialogItemTemplate {
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
  uint16_t id = 0;
  std::u16string className;
  std::u16string text;
  bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate {
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
  uint16_t pointSize = 0;  // 0: the system font
  std::u16string fontFace;
  std::u16string caption;
  std::vector<DialogItemTemplate> items;
  bool operator==(const DialogTemplate&) const = default;
};

inline constexpr uint16_t kDialogTemplateVersion = 1;

std::vector<uint8_t> encodeDialogTemplate(const DialogTemplate& dialog);
// Nullopt with a reason when the bytes are cut short, carry another version,
// leave bytes over or name a control without a class.
std::optional<DialogTemplate> decodeDialogTemplate(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace hdk
