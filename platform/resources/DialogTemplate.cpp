#include "hdk/DialogTemplate.h"

#include "ByteOrder.h"

namespace hdk {
namespace {

using resources::appendLe16;
using resources::appendLe32;
using resources::appendText;
using resources::readLe16;
using resources::readLe32;

void appendBox(std::vector<uint8_t>& out, int16_t x, int16_t y, int16_t width, int16_t height) {
  for (int16_t v : {x, y, width, height}) appendLe16(out, static_cast<uint16_t>(v));
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool u16(uint16_t& v) {
    if (!has(2)) return false;
    v = readLe16(bytes_.data() + pos_);
    pos_ += 2;
    return true;
  }
  bool u32(uint32_t& v) {
    if (!has(4)) return false;
    v = readLe32(bytes_.data() + pos_);
    pos_ += 4;
    return true;
  }
  bool i16(int16_t& v) {
    uint16_t raw = 0;
    if (!u16(raw)) return false;
    v = static_cast<int16_t>(raw);
    return true;
  }
  bool box(int16_t& x, int16_t& y, int16_t& width, int16_t& height) {
    return i16(x) && i16(y) && i16(width) && i16(height);
  }
  bool text(std::u16string& out) {
    uint16_t count = 0;
    if (!u16(count) || !has(size_t{count} * 2)) return false;
    out.clear();
    for (uint16_t i = 0; i < count; ++i) {
      out.push_back(static_cast<char16_t>(readLe16(bytes_.data() + pos_)));
      pos_ += 2;
    }
    return true;
  }
  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  bool has(size_t n) const { return bytes_.size() - pos_ >= n; }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

std::optional<DialogTemplate> refuse(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> encodeDialogTemplate(const DialogTemplate& dialog) {
  std::vector<uint8_t> out;
  appendLe16(out, kDialogTemplateVersion);
  appendLe32(out, dialog.style);
  appendLe32(out, dialog.exStyle);
  appendBox(out, dialog.x, dialog.y, dialog.width, dialog.height);
  appendLe16(out, dialog.pointSize);
  appendText(out, dialog.fontFace);
  appendText(out, dialog.caption);
  appendLe16(out, static_cast<uint16_t>(dialog.items.size()));
  for (const auto& item : dialog.items) {
    appendLe32(out, item.style);
    appendLe32(out, item.exStyle);
    appendBox(out, item.x, item.y, item.width, item.height);
    appendLe16(out, item.id);
    appendText(out, item.className);
    appendText(out, item.text);
  }
  return out;
}

std::optional<DialogTemplate> decodeDialogTemplate(std::span<const uint8_t> bytes, std::string* error) {
  Reader in(bytes);
  DialogTemplate dialog;
  uint16_t version = 0;
  if (!in.u16(version)) return refuse(error, "dialog template cut short");
  if (version != kDialogTemplateVersion) return refuse(error, "dialog template of an unknown version");
  uint16_t count = 0;
  if (!in.u32(dialog.style) || !in.u32(dialog.exStyle) ||
      !in.box(dialog.x, dialog.y, dialog.width, dialog.height) || !in.u16(dialog.pointSize) ||
      !in.text(dialog.fontFace) || !in.text(dialog.caption) || !in.u16(count)) {
    return refuse(error, "dialog template cut short");
  }
  for (uint16_t i = 0; i < count; ++i) {
    DialogItemTemplate item;
    if (!in.u32(item.style) || !in.u32(item.exStyle) || !in.box(item.x, item.y, item.width, item.height) ||
        !in.u16(item.id) || !in.text(item.className) || !in.text(item.text)) {
      return refuse(error, "dialog template cut short");
    }
    if (item.className.empty()) return refuse(error, "dialog control without a class");
    dialog.items.push_back(std::move(item));
  }
  if (!in.atEnd()) return refuse(error, "bytes left over after the dialog template");
  return dialog;
}

}  // namespace hdk
