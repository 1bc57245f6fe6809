#include "AtStream.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "DecimalField.h"
#include "DeviceStatus.h"
#include "ResultCodes.h"
#include "UnsolicitedKeywords.h"
#include "win32/kernel.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// "+CME ERROR:" (27.007) and "+CMS ERROR:" (27.005) codes that ask for the SIM PIN or PUK.
constexpr DWORD kCmeSimPinRequired = 11;
constexpr DWORD kCmeSimPukRequired = 12;
constexpr DWORD kCmsSimPinRequired = 311;
constexpr DWORD kCmsSimPukRequired = 316;

// A final result may come up to the default time-out after its line; one that
// has not come by then is taken as lost.
constexpr DWORD kLateAnswerWindowMs = AtStream::kDefaultTimeoutSeconds * 1000;
// Unsolicited keywords that are also a dial's final result (V.250 6.3.1).
constexpr int kBusyKeyword = 4;
constexpr int kNoCarrierKeyword = 5;

GSM::Result cause(DWORD code, GSM::Result::Source source = GSM::Result::cStringId) {
  return GSM::Result(0, code, source);
}

}  // namespace

AtStream::AtStream(AtPort& channel, AtStreamListener& listener) : channel_(channel), listener_(listener) {}

AtStream& AtStream::open(const WCHAR* portName, bool enableMultiplexer) {
  channel_.open(portName, enableMultiplexer);
  if (channel_.isClosed()) listener_.postDeviceStatus(0, channel_.getOpenStatus());
  aborted_ = false;
  inputCount_ = inputPosition_ = outputCount_ = 0;
  lastReadFilledBuffer_ = false;
  return *this;
}

AtStream& AtStream::close() {
  channel_.close();
  return *this;
}

void AtStream::raiseLatch(int level, const GSM::Result& result) {
  settle();
  latch_ = std::max(latch_, level);
  if (result_.isOk()) result_ = result;
}

void AtStream::clearLatch(int level) {
  settle();
  if (latch_ > level) return;
  latch_ = cLatchNone;
  if (level == cLatchFinal) resetPending_ = true;
}

void AtStream::clearResult() {
  settle();
  latch_ = cLatchNone;
  resetPending_ = false;
  result_ = GSM::Result();
}

// ---- output ----

void AtStream::settle() {
  if (!clearPending_.exchange(false)) return;
  latch_ = cLatchNone;
  resetPending_ = true;
  inputCount_ = inputPosition_ = 0;
  lastReadFilledBuffer_ = false;
}

void AtStream::beginWrite() {
  settle();
  if (resetPending_) {
    result_ = GSM::Result();
    resetPending_ = false;
  }
}

GSM::Result AtStream::writeBuffered() {
  const GSM::Result status = channel_.write(output_, static_cast<DWORD>(outputCount_));
  outputCount_ = 0;
  return status;
}

void AtStream::putByte(char byte) {
  output_[outputCount_++] = static_cast<BYTE>(byte);
  if (outputCount_ < kBufferSize) return;
  const GSM::Result status = writeBuffered();
  result_ = status;
  // A failed piece ends the exchange at once, so that the rest of a long
  // line is not sent after a gap and no answer is awaited for it.
  if (!status.isOk()) latch_ = cLatchFinal;
  if (channel_.isClosed()) listener_.postDeviceStatus(kStatusChannelFailed, GSM::Result());
}

void AtStream::flush() {
  const GSM::Result status = writeBuffered();
  // An earlier piece of the same line that failed stays the outcome.
  if (!(latch_ == cLatchFinal && !result_.isOk())) result_ = status;
  if (!status.isOk()) raiseLatch(cLatchFinal, status);
}

AtStream& AtStream::writeText(const char* text) {
  if (text == nullptr) return *this;
  beginWrite();
  for (; *text != 0; ++text) putByte(*text);
  return *this;
}

AtStream& AtStream::writeChar(char byte) {
  beginWrite();
  putByte(byte);
  return *this;
}

AtStream& AtStream::writeInt(int value) {
  char digits[12];
  int at = 12;
  auto magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = '-';
  beginWrite();
  for (; at < 12; ++at) putByte(digits[at]);
  return *this;
}

AtStream& AtStream::applyManipulator(int code) {
  if (code == cEndLine) {
    beginWrite();
    putByte(kCarriageReturn);
  }
  if (code == cEndLine || code == cFlush) {
    flush();
    timeoutMs_ = kDefaultTimeoutSeconds * 1000;
  }
  if (code == cEndLine && result_.isOk()) {
    finalPending_ = true;
    lineWrittenAt_ = GetTickCount();
  }
  return *this;
}

AtStream& AtStream::setTimeout(int seconds) {
  timeoutMs_ = seconds < 0 ? 0 : static_cast<DWORD>(seconds) * 1000;
  return *this;
}

// ---- input ----

bool AtStream::readChar(char& byte) {
  settle();
  if (aborted_ || latch_ != cLatchNone) return false;
  if (inputPosition_ >= inputCount_) {
    DWORD count = kBufferSize;
    const GSM::Result status = channel_.read(input_, count, timeoutMs_);
    inputPosition_ = 0;
    if (!status.isOk() || count == 0) {
      inputCount_ = 0;
      lastReadFilledBuffer_ = false;
      raiseLatch(cLatchFinal, status.isOk() ? cause(ResultCodes::kCommunicationError) : status);
      return false;
    }
    inputCount_ = static_cast<int>(std::min<DWORD>(count, kBufferSize));
    lastReadFilledBuffer_ = inputCount_ == kBufferSize;
  }
  byte = static_cast<char>(input_[inputPosition_++]);
  return !aborted_;
}

AtStream& AtStream::unreadChar() {
  if (inputPosition_ > 0) --inputPosition_;
  return *this;
}

AtStream& AtStream::skipBlanks(bool lineEndsToo) {
  char c = 0;
  while (readChar(c)) {
    if (c == ' ' || (lineEndsToo && (c == kCarriageReturn || c == kLineFeed))) continue;
    unreadChar();
    break;
  }
  return *this;
}

AtStream& AtStream::skipLine() {
  char c = 0;
  while (readChar(c)) {
    if (c != kCarriageReturn) continue;
    if (!readChar(c)) break;
    if (c == kLineFeed) break;
    unreadChar();  // "\r\r\n" still ends the line
  }
  return *this;
}

bool AtStream::tryChar(char character) {
  if (latch_ != cLatchNone) return false;
  if (character != ' ') skipBlanks(false);
  char c = 0;
  if (!readChar(c)) return false;
  if (c == character) return true;
  unreadChar();
  return false;
}

AtStream& AtStream::expectChar(char character) {
  if (!tryChar(character)) raiseLatch(cLatchSoft, cause(ResultCodes::kUnexpectedCharacters));
  return *this;
}

AtStream& AtStream::finishResponse(int mode) {
  switch (mode) {
    case cAwaitFinalResult:
      expect(finalOnly_);
      clearLatch(cLatchFinal);
      break;
    case cSkipLine:
      clearLatch(cLatchSoft);
      skipLine();
      break;
    case cSkipLineAndReset:
      clearLatch(cLatchSoft);
      skipLine();
      clearLatch(cLatchFinal);
      result_ = GSM::Result();
      break;
    default:
      break;
  }
  return *this;
}

void AtStream::handleFinalResult(AtResponse& response, int index, bool& done) {
  int code = 0;
  DecimalField(code, 0).read(*this);
  skipLine();
  done = true;
  finalPending_ = false;
  if (index == AtResponse::cOk && response.isRequired()) {
    done = false;
    return;
  }
  raiseFinalResult(index, code);
}

void AtStream::raiseFinalResult(int index, int code) {
  switch (index) {
    case AtResponse::cOk:
      raiseLatch(cLatchFinal, GSM::Result());
      break;
    case AtResponse::cError:
      raiseLatch(cLatchFinal, cause(ResultCodes::kCommandNotAccepted));
      break;
    case AtResponse::cCmeError:
      raiseLatch(cLatchFinal, cause(static_cast<DWORD>(code), GSM::Result::cCmeError));
      if (static_cast<DWORD>(code) == kCmeSimPinRequired) listener_.postDeviceStatus(kStatusSimPinRequired, GSM::Result());
      if (static_cast<DWORD>(code) == kCmeSimPukRequired) listener_.postDeviceStatus(kStatusSimPukRequired, GSM::Result());
      break;
    case AtResponse::cCmsError:
      raiseLatch(cLatchFinal, cause(static_cast<DWORD>(code), GSM::Result::cCmsError));
      if (static_cast<DWORD>(code) == kCmsSimPinRequired) listener_.postDeviceStatus(kStatusSimPinRequired, GSM::Result());
      if (static_cast<DWORD>(code) == kCmsSimPukRequired) listener_.postDeviceStatus(kStatusSimPukRequired, GSM::Result());
      break;
    default:
      break;
  }
}

bool AtStream::takeFinalResultText(const char* text) {
  if (text == nullptr) return false;
  const std::string_view line(text);
  int index = -1;
  int code = 0;
  if (line == "OK") {
    index = AtResponse::cOk;
  } else if (line == "ERROR") {
    index = AtResponse::cError;
  } else {
    for (const auto& [prefix, kind] : {std::pair<std::string_view, int>{"+CME ERROR:", AtResponse::cCmeError},
                                       std::pair<std::string_view, int>{"+CMS ERROR:", AtResponse::cCmsError}}) {
      if (!line.starts_with(prefix)) continue;
      index = kind;
      for (char c : line.substr(prefix.size())) {
        if (c >= '0' && c <= '9') code = code * 10 + (c - '0');
      }
    }
  }
  if (index < 0) return false;
  finalPending_ = false;
  raiseFinalResult(index, code);
  return true;
}

// The modem answers every command line with one final result, in order: the
// one of a line given up on is read (and dropped) before anything else is
// judged, within the window a late answer may still come in.
void AtStream::awaitPendingFinalResult() {
  if (!finalPending_ || aborted_) return;
  finalPending_ = false;
  const DWORD elapsed = GetTickCount() - lineWrittenAt_;
  if (elapsed >= kLateAnswerWindowMs) return;
  const int latch = latch_;
  const GSM::Result result = result_;
  const bool resetPending = resetPending_;
  const DWORD timeout = timeoutMs_;
  latch_ = cLatchNone;
  timeoutMs_ = kLateAnswerWindowMs - elapsed;
  expect(finalOnly_);
  latch_ = latch;
  result_ = result;
  resetPending_ = resetPending;
  timeoutMs_ = timeout;
  finalPending_ = false;
}

AtStream& AtStream::expect(AtResponse& response) {
  for (;;) {
    response.reset();
    skipBlanks(true);
    KeywordMatcher* matchers[] = {&response.prefixMatcher(), &response.finalMatcher(),
                                  &response.unsolicitedMatcher()};
    bool alive[] = {true, true, true};
    char c = 0;
    bool anyMatched = false;
    bool anyAlive = true;
    while (!anyMatched && anyAlive) {
      if (!readChar(c)) return *this;
      anyMatched = anyAlive = false;
      for (int i = 0; i < 3; ++i) {
        if (alive[i]) alive[i] = matchers[i]->feed(c);
        anyAlive = anyAlive || alive[i];
        anyMatched = anyMatched || matchers[i]->isMatched();
      }
    }
    if (response.prefixMatcher().isMatched()) return *this;
    if (response.finalMatcher().isMatched()) {
      bool done = true;
      handleFinalResult(response, response.finalMatcher().getIndex(), done);
      if (done) return *this;
      continue;
    }
    if (response.unsolicitedMatcher().isMatched()) {
      const int keyword = response.unsolicitedMatcher().getIndex();
      // A dial may end with BUSY or NO CARRIER in place of OK.
      if (keyword == kBusyKeyword || keyword == kNoCarrierKeyword) finalPending_ = false;
      listener_.dispatchUnsolicited(*this, keyword);
      continue;
    }
    // The character that ended the match may be the line's own end; give it
    // back so that skipping the line does not swallow the next one.
    if (c == kCarriageReturn) unreadChar();
    skipLine();
  }
}

bool AtStream::isFinished() {
  settle();
  return latch_ == cLatchFinal || aborted_;
}

bool AtStream::atFinalResult() {
  const bool finished = isFinished();
  clearLatch(cLatchFinal);
  return finished;
}

AtStream& AtStream::abort() {
  aborted_ = true;
  channel_.abort();
  return *this;
}

AtStream& AtStream::clearAbort() {
  if (!aborted_) return *this;
  channel_.purgeInput();
  channel_.clearAbort();
  // The latch and the buffers belong to the owning thread, which may be in
  // the middle of a read: it drops them itself at its next operation.
  clearPending_ = true;
  aborted_ = false;
  return *this;
}

AtStream& AtStream::purge() {
  settle();
  awaitPendingFinalResult();
  channel_.purge();
  inputCount_ = inputPosition_ = outputCount_ = 0;
  return *this;
}

AtStream& AtStream::purgeInput() {
  settle();
  awaitPendingFinalResult();
  channel_.purgeInput();
  inputCount_ = inputPosition_ = 0;
  return *this;
}

bool AtStream::skipBuffered(const char* text, int length, int atLeast) {
  settle();
  if (inputCount_ - inputPosition_ < std::max(length, atLeast)) return false;
  if (std::memcmp(input_ + inputPosition_, text, static_cast<size_t>(length)) != 0) return false;
  inputPosition_ += length;
  return true;
}

bool AtStream::waitForInput() {
  settle();
  if (inputPosition_ < inputCount_) return true;
  if (lastReadFilledBuffer_) {
    // A burst that filled the buffer may go on. Look without waiting; finding
    // nothing is no failure of any exchange, so it leaves the stream's result
    // alone (otherwise it would stay set on a stream that never writes, and
    // the next unsolicited line that needs an OK stream would be dropped).
    DWORD count = kBufferSize;
    const GSM::Result status = channel_.read(input_, count, 0);
    if (status.isOk() && count > 0) {
      inputCount_ = static_cast<int>(std::min<DWORD>(count, kBufferSize));
      inputPosition_ = 0;
      lastReadFilledBuffer_ = inputCount_ == kBufferSize;
      return true;
    }
    lastReadFilledBuffer_ = false;
  }
  clearLatch(cLatchFinal);
  if (aborted_) return false;
  if (channel_.waitForData()) return true;
  if (!aborted_) listener_.postDeviceStatus(kStatusChannelFailed, GSM::Result());
  return false;
}
