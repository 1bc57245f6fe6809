#include "SmsSegmenter.h"

#include <new>

#include "GsmAlphabet.h"

namespace {

constexpr WCHAR kLineFeed = 10;
constexpr WCHAR kCtrlZ = 26;
constexpr WCHAR kEscapeCharacter = 27;
// The modem ends the text at Ctrl-Z and drops it at escape, so a character
// whose code is one of those (capital Xi is 0x1A) is sent as a question mark
// and cannot end the message early and turn its rest into commands. A
// character without a code (the extension table's "[", "^", the euro sign)
// is sent as a question mark too: its 0xFF is no code of the 7-bit alphabet,
// and the modem would pass on its low seven bits, another letter.
constexpr uint8_t kCtrlZCode = 0x1A;
constexpr uint8_t kQuestionMark = 0x3F;

}  // namespace

SmsSegmenter::SmsSegmenter(const WCHAR* text, int length) {
  if (text == nullptr || length <= 0) return;
  gsm_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
  if (!gsm_) return;
  for (int i = 0; i < length; ++i) {
    const WCHAR character = text[i];
    if (character == kLineFeed || character == kEscapeCharacter || character == kCtrlZ) continue;
    const int converted = GsmAlphabet::fromUnicode(character);
    auto code = static_cast<uint8_t>(converted);
    if (converted == GsmAlphabet::kNoCode || code == kCtrlZCode || code == GsmAlphabet::kEscape) code = kQuestionMark;
    gsm_[static_cast<size_t>(gsmLength_++)] = code;
  }
}
