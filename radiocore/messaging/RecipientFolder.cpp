#include "RecipientFolder.h"

namespace {

constexpr int kOneByte = 1;

int textSize(const std::u16string& text) { return static_cast<int>(text.size() + 1) * 2; }

int contactSize(const RecipientFolder::Contact& contact) {
  int size = 4;
  for (const auto& text : contact.texts) size += textSize(text);
  for (const auto& number : contact.numbers) size += static_cast<int>(number.second.size() + 2) * 2;
  return size;
}

class Writer {
 public:
  explicit Writer(unsigned char* out) : out_(out) {}
  void byte(uint8_t value) { out_[used_++] = value; }
  void text(const std::u16string& text) {
    for (char16_t c : text) unit(c);
    unit(0);
  }
  unsigned long used() const { return used_; }

 private:
  void unit(char16_t c) {
    byte(static_cast<uint8_t>(c & 0xFF));
    byte(static_cast<uint8_t>(c >> 8));
  }
  unsigned char* out_;
  unsigned long used_ = 0;
};

// Never reads past `size`: a form that needs more bytes is malformed.
class Reader {
 public:
  Reader(const unsigned char* in, unsigned long size) : in_(in), size_(size) {}
  bool byte(uint8_t& value) {
    if (used_ + kOneByte > size_) return false;
    value = in_[used_++];
    return true;
  }
  bool peek(uint8_t& value) const {
    if (used_ >= size_) return false;
    value = in_[used_];
    return true;
  }
  bool text(std::u16string& text) {
    text.clear();
    for (;;) {
      if (used_ + 2 > size_) return false;
      const char16_t c = static_cast<char16_t>(in_[used_] | (in_[used_ + 1] << 8));
      used_ += 2;
      if (c == 0) return true;
      text.push_back(c);
    }
  }
  unsigned long used() const { return used_; }

 private:
  const unsigned char* in_;
  unsigned long size_;
  unsigned long used_ = 0;
};

bool readContact(Reader& reader, RecipientFolder::Contact& contact) {
  using Contact = RecipientFolder::Contact;
  contact = Contact();
  uint8_t marker = 0;
  if (!reader.byte(marker)) return false;
  if (marker != RecipientFolder::kContactMarker && marker != RecipientFolder::kOldContactMarker) return false;
  for (int i = 0; i < Contact::cTextCount; ++i) {
    if (i == Contact::cMiddleName && marker == RecipientFolder::kOldContactMarker) continue;
    if (!reader.text(contact.texts[i])) return false;
  }
  if (!reader.byte(contact.kind) || !reader.byte(contact.defaultId)) return false;
  uint8_t next = 0;
  if (!reader.byte(next)) return false;
  while (next == RecipientFolder::kNumberMarker) {
    std::pair<uint8_t, std::u16string> number;
    if (!reader.byte(number.first) || !reader.text(number.second)) return false;
    contact.numbers.push_back(std::move(number));
    if (!reader.byte(next)) return false;
  }
  return next == RecipientFolder::kContactEnd;
}

}  // namespace

std::u16string RecipientFolder::displayName(const Contact& contact) {
  const std::u16string& surname = contact.texts[Contact::cSurname];
  const std::u16string& given = contact.texts[Contact::cGivenName];
  if (!surname.empty() && !given.empty()) return surname + u", " + given;
  if (!surname.empty()) return surname;
  if (!given.empty()) return given;
  for (const auto& number : contact.numbers) {
    if (number.first == contact.defaultId) return number.second;
  }
  return contact.numbers.empty() ? std::u16string() : contact.numbers.front().second;
}

int RecipientFolder::getStreamSize() const {
  int size = 2 + textSize(name_);
  for (const auto& contact : contacts_) size += 1 + contactSize(contact);
  return size;
}

GSM::Result RecipientFolder::writeToStream(unsigned char* buffer, unsigned long& size) const {
  const auto needed = static_cast<unsigned long>(getStreamSize());
  if (needed > size) {
    size = needed;
    return GSM::Result(kCannotStoreData, kBufferTooSmall, GSM::Result::cStringId);
  }
  if (buffer == nullptr) return GSM::Result(kCannotStoreData, kNullParameter, GSM::Result::cStringId);
  Writer out(buffer);
  out.byte(kFolderMarker);
  out.text(name_);
  for (const auto& contact : contacts_) {
    out.byte(kFolderContact);
    out.byte(kContactMarker);
    for (const auto& text : contact.texts) out.text(text);
    out.byte(contact.kind);
    out.byte(contact.defaultId);
    for (const auto& number : contact.numbers) {
      out.byte(kNumberMarker);
      out.byte(number.first);
      out.text(number.second);
    }
    out.byte(kContactEnd);
  }
  out.byte(kFolderEnd);
  size = out.used();
  return GSM::Result();
}

GSM::Result RecipientFolder::readFromStream(const unsigned char* buffer, unsigned long& size) {
  if (buffer == nullptr) return GSM::Result(kCannotReadData, kNullParameter, GSM::Result::cStringId);
  const GSM::Result malformed(kCannotReadData, kStoredDataCorrupted, GSM::Result::cStringId);
  Reader in(buffer, size);
  uint8_t marker = 0;
  if (!in.byte(marker) || marker != kFolderMarker) return malformed;
  clear();
  if (!in.text(name_)) return malformed;
  while (in.peek(marker) && marker == kFolderContact) {
    in.byte(marker);
    Contact contact;
    if (!readContact(in, contact)) {
      clear();
      return malformed;
    }
    contacts_.push_back(std::move(contact));
  }
  if (!in.byte(marker) || marker != kFolderEnd) {
    clear();
    return malformed;
  }
  size = in.used();
  return GSM::Result();
}
