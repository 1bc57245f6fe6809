// The contact's byte form: a marker, the seven texts, the name kind, the
// default kind, each number behind its own marker, and an end marker.
#include "ByteForm.h"
#include "ContactImpl.h"
#include "PhoneBookCodes.h"

namespace {

constexpr unsigned kContactMarker = 0xE2;
constexpr unsigned kOldContactMarker = 0xE0;  // the form without the middle name
constexpr unsigned kNumberMarker = 0xB0;
constexpr unsigned kEndMarker = 0xE1;

}  // namespace

int ContactImpl::getStreamSize() const {
  unsigned long size = 4;
  for (const StringBuffer& text : texts_) size += textBytes(text.getText());
  for (int i = 0; i < numbers_.count(); ++i) size += textBytes(numbers_.at(i)->getNumber()) + 2;
  return static_cast<int>(size);
}

GSM::Result ContactImpl::writeToStream(unsigned char* buffer, unsigned long& size) const {
  GSM::Result result(PhoneBookCodes::kStoreData);
  const auto needed = static_cast<unsigned long>(getStreamSize());
  if (needed > size) {
    size = needed;
    return result(PhoneBookCodes::kBufferTooSmall, GSM::Result::cStringId);
  }
  if (buffer == nullptr) return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  ByteFormWriter out(buffer);
  out.byte(kContactMarker);
  for (const StringBuffer& text : texts_) out.text(text.getText());
  out.byte(static_cast<unsigned>(nameKind_) & 0xFFu);
  out.byte(static_cast<unsigned>(defaultNumber_) & 0xFFu);
  for (int i = 0; i < numbers_.count(); ++i) {
    out.byte(kNumberMarker);
    out.byte(static_cast<unsigned>(numbers_.at(i)->getId()) & 0xFFu);
    out.text(numbers_.at(i)->getNumber());
  }
  out.byte(kEndMarker);
  size = static_cast<unsigned long>(out.position() - buffer);
  return result;
}

GSM::Result ContactImpl::readFromStream(const unsigned char* buffer, unsigned long& size) {
  GSM::Result result(PhoneBookCodes::kReadData);
  if (buffer == nullptr) return result(PhoneBookCodes::kNullParameter, GSM::Result::cStringId);
  const GSM::Result malformed = GSM::Result(PhoneBookCodes::kReadData)(PhoneBookCodes::kCorruptedData,
                                                                       GSM::Result::cStringId);
  ByteFormReader in(buffer, size);
  unsigned marker = 0;
  if (!in.byte(marker) || (marker != kContactMarker && marker != kOldContactMarker)) return malformed;
  reset();
  for (int text = 0; text < kTexts; ++text) {
    if (text == cMiddleName && marker == kOldContactMarker) continue;
    if (!in.text(texts_[text])) return malformed;
  }
  unsigned kind = 0, chosen = 0;
  if (!in.byte(kind) || !in.byte(chosen)) return malformed;
  nameKind_ = static_cast<int>(kind);
  defaultNumber_ = static_cast<GSM::PhoneNumber::Id>(chosen);
  unsigned next = 0;
  if (!in.byte(next) || (next != kEndMarker && next != kNumberMarker)) return malformed;
  while (next == kNumberMarker) {
    unsigned id = 0;
    StringBuffer number;
    if (!in.byte(id) || !in.text(number)) return malformed;
    if (!appendNumber(number.isEmpty() ? u"" : number.getText(), static_cast<GSM::PhoneNumber::Id>(id))) {
      return GSM::Result(PhoneBookCodes::kReadData)(PhoneBookCodes::kNotEnoughMemory, GSM::Result::cStringId);
    }
    if (!in.byte(next)) return malformed;
  }
  if (next != kEndMarker) return malformed;
  size = in.used();
  return result;
}
