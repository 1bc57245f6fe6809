#include "GsmText.h"

#include "AtStream.h"
#include "GsmAlphabet.h"

namespace {

// Codes that end a quoted string, a command line (V.25ter S3/S4) or a text
// entry of 27.005 +CMGS (Ctrl-Z sends, ESC cancels).
constexpr int kGsmQuote = 0x22;
constexpr int kGsmCarriageReturn = 0x0D;
constexpr int kGsmLineFeed = 0x0A;
constexpr int kGsmCtrlZ = 0x1A;
constexpr int kGsmEscape = 0x1B;

}  // namespace

bool GsmText::isWritable(WCHAR character) {
  const int code = GsmAlphabet::fromUnicode(character);
  return code != GsmAlphabet::kNoCode && code != kGsmQuote && code != kGsmCarriageReturn && code != kGsmLineFeed &&
         code != kGsmCtrlZ && code != kGsmEscape;
}

AtStream& GsmText::write(AtStream& stream) const {
  if (source_ == nullptr) return stream;
  for (const WCHAR* c = source_; *c != 0; ++c) {
    if (isWritable(*c)) stream.writeChar(static_cast<char>(GsmAlphabet::fromUnicode(*c)));
  }
  return stream;
}
