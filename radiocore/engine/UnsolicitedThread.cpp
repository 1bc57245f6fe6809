#include "UnsolicitedThread.h"

#include "SerialChannel.h"
#include "SleepState.h"
#include "UnsolicitedKeywords.h"

namespace {

constexpr WCHAR kPortName[] = u"HDX1:";
constexpr char kCarriageReturn = '\r';

// After a wake-up by a ring, the modem's "RING" line and the caller's number
// arrive together: the rest of the first line end, the ring and the start of
// the number's line.
constexpr char kRingThenNumber[] = "\nRING\r\n+CLIP:";
constexpr int kRingThenNumberLength = sizeof kRingThenNumber - 1;
constexpr int kRingThenNumberAtLeast = 15;

AtPort& channelOf(AtPort* given, std::unique_ptr<SerialChannel>& own, AtStreamListener& listener) {
  if (given != nullptr) return *given;
  own = std::make_unique<SerialChannel>(listener);
  return *own;
}

}  // namespace

UnsolicitedThread::UnsolicitedThread(AtPort* channel, AtStreamListener& listener)
    : listener_(listener), stream_(channelOf(channel, ownChannel_, listener), listener),
      matcher_(UnsolicitedKeywords::kTable, UnsolicitedKeywords::kCount) {}

UnsolicitedThread::~UnsolicitedThread() { stopAndWait(); }

bool UnsolicitedThread::stop() {
  if (!isRunning()) return false;
  stopRequested_ = true;
  stream_.abort();
  return true;
}

int UnsolicitedThread::readKeyword() {
  matcher_.reset();
  char c = 0;
  while (!stopRequested_ && !matcher_.isMatched()) {
    if (!stream_.readChar(c)) return -1;
    if (c == kCarriageReturn && SleepState::get().takeWakeSeen() &&
        stream_.skipBuffered(kRingThenNumber, kRingThenNumberLength, kRingThenNumberAtLeast)) {
      return UnsolicitedKeywords::cClip;
    }
    if (!matcher_.feed(c)) {
      stream_.unreadChar();
      return -1;
    }
  }
  return matcher_.isMatched() ? matcher_.getIndex() : -1;
}

void UnsolicitedThread::run() {
  // A stop asked for before the body came this far is kept: the flag is
  // cleared when the body ends, not when it begins.
  stream_.open(kPortName, false);
  if (stream_.getChannel().isClosed()) {
    // The stream has reported why.
    stopRequested_ = false;
    return;
  }
  SleepState::get().reset();
  while (!stopRequested_ && stream_.waitForInput() && !stopRequested_) {
    stream_.setTimeout(kLineTimeoutSeconds);
    // Every line starts clean: a time-out left by the look after a full
    // buffer must not cost the next line its fields.
    stream_.clearResult();
    const int index = readKeyword();
    if (stopRequested_) break;
    if (index < 0) {
      stream_.finishResponse(AtStream::cSkipLineAndReset);
    } else {
      listener_.dispatchUnsolicited(stream_, index);
    }
  }
  stream_.close();
  stopRequested_ = false;
}
