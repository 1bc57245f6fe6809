#include "OperatorNameEvent.h"

#include <string>

#include "AtStream.h"
#include "DecimalField.h"
#include "DeviceImpl.h"
#include "GsmAlphabet.h"

namespace {

constexpr int kCodingGsm7Bit = 0;
constexpr int kCoding8Bit = 1;
constexpr int kCodingUcs2 = 2;
// 23.038: a carriage return fills the eighth septet of a seven-byte block that
// holds only seven characters.
constexpr int kCarriageReturn = 0x0D;

int hexValue(char digit) {
  return digit >= '0' && digit <= '9' ? digit - '0' : (digit - 7) & 0x0F;
}

int byteAt(const std::string& hex, size_t index) { return (hexValue(hex[2 * index]) << 4) | hexValue(hex[2 * index + 1]); }

}  // namespace

OperatorNameEvent::OperatorNameEvent(AtStream& stream) {
  int coding = 0;
  stream.skipBlanks(false);
  DecimalField(coding, 0).read(stream);
  stream.expectChar(',');
  std::string hex;
  char c = 0;
  while (stream.readChar(c)) {
    if (c == ',' || c == '\r' || c == '\n') {
      stream.unreadChar();
      break;
    }
    if (c != '"') hex += c;
  }
  if (stream.tryChar(',')) {
    int unused = 0;
    DecimalField(unused, 0).read(stream);
  }
  decode(coding, hex.c_str(), name_);
}

void OperatorNameEvent::decode(int coding, const char* hexText, StringBuffer& name) {
  name.clear();
  const std::string hex(hexText != nullptr ? hexText : "");
  const size_t bytes = hex.size() / 2;
  std::u16string text;
  if (coding == kCodingGsm7Bit) {
    unsigned accumulator = 0;
    int bits = 0;
    for (size_t i = 0; i < bytes; ++i) {
      accumulator |= static_cast<unsigned>(byteAt(hex, i)) << bits;
      bits += 8;
      while (bits >= 7) {
        const int septet = static_cast<int>(accumulator & 0x7F);
        accumulator >>= 7;
        bits -= 7;
        const bool padding = bits == 0 && (i + 1) % 7 == 0 && i + 1 == bytes && septet == kCarriageReturn;
        if (!padding) text += GsmAlphabet::toUnicode(static_cast<int8_t>(septet));
      }
    }
  } else if (coding == kCoding8Bit) {
    for (size_t i = 0; i < bytes; ++i) text += static_cast<char16_t>(byteAt(hex, i));
  } else if (coding == kCodingUcs2) {
    for (size_t i = 0; i + 1 < bytes; i += 2) {
      text += static_cast<char16_t>((byteAt(hex, i) << 8) | byteAt(hex, i + 1));
    }
  }
  if (!text.empty()) name.assign(text.c_str());
}

void OperatorNameEvent::dispatch() {
  if (!name_.isEmpty()) {
    if (DeviceImpl* device = DeviceImpl::get()) device->setInformation(GSM::Device::cNetworkName, name_.getText());
  }
  delete this;
}
