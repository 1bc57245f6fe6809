// An AT command exchange over one channel: buffered output, character input
// with put-back and time-out, and an error latch that keeps the first failure
// of an exchange. `expect` reads lines until the awaited response or a final
// result arrives, handing unsolicited codes met on the way to the dispatcher.
#pragma once

#include <atomic>

#include "AtPort.h"
#include "AtResponse.h"
#include "AtStreamListener.h"
#include "Result.h"

class AtStream {
 public:
  static constexpr int kBufferSize = 160;
  static constexpr int kDefaultTimeoutSeconds = 20;

  // Manipulators.
  static constexpr int cEndLine = 1;  // a carriage return, then flush
  static constexpr int cFlush = 4;

  // finishResponse modes.
  static constexpr int cAwaitFinalResult = 0;
  static constexpr int cSkipLine = 1;
  static constexpr int cSkipLineAndReset = 2;

  // Latch levels.
  static constexpr int cLatchNone = 0;
  static constexpr int cLatchSoft = 1;   // unexpected characters on the current line
  static constexpr int cLatchFinal = 2;  // the exchange has ended

  explicit AtStream(AtPort& channel, AtStreamListener& listener = AtStreamListener::library());
  AtStream(const AtStream&) = delete;
  AtStream& operator=(const AtStream&) = delete;

  AtStream& open(const WCHAR* portName, bool enableMultiplexer);
  AtStream& close();
  AtPort& getChannel() { return channel_; }

  AtStream& writeText(const char* text);
  AtStream& writeChar(char byte);
  AtStream& writeInt(int value);
  AtStream& applyManipulator(int code);
  AtStream& setTimeout(int seconds);

  bool readChar(char& byte);
  AtStream& unreadChar();
  AtStream& skipBlanks(bool lineEndsToo);
  AtStream& skipLine();
  bool tryChar(char character);
  AtStream& expectChar(char character);
  AtStream& finishResponse(int mode);
  AtStream& expect(AtResponse& response);

  GSM::Result getResult() const { return result_; }
  int getLatchLevel() {
    settle();
    return latch_;
  }
  bool isFinished();
  bool atFinalResult();

  // These two may be called from other threads, to release and to resume the
  // thread that owns the stream.
  AtStream& abort();
  AtStream& clearAbort();
  bool isAborted() const { return aborted_; }
  // Both first wait for the final result of the last line written when it
  // has not been read (a command that gave up early, a modem that answers
  // late): left in the input it would be taken as the next line's answer.
  AtStream& purge();
  AtStream& purgeInput();
  // Whether the last line written still awaits its final result.
  bool isFinalResultPending() const { return finalPending_; }
  // A raw reader that met a final result in place of its text hands it here:
  // the exchange ends with it, as in `expect`. False for any other text.
  bool takeFinalResultText(const char* text);

  // For the unsolicited reader: true when input is there or arrives.
  bool waitForInput();
  // When the unread input already holds at least `atLeast` bytes beginning
  // with the `length` bytes of `text`, steps over those bytes (true).
  bool skipBuffered(const char* text, int length, int atLeast);

  // Latch rule: the higher level wins; the result is kept only when it is the
  // first failure.
  void raiseLatch(int level, const GSM::Result& result);
  void clearLatch(int level);
  // Ends an exchange whose line has been read to its end: latch and result
  // cleared, nothing further skipped. A stream that never writes (the
  // unsolicited port) needs this, as no write ever resets its result.
  void clearResult();

 private:
  // Applies a clearAbort made by another thread, on the thread that owns the
  // latch and the buffers.
  void settle();
  void beginWrite();
  void putByte(char byte);
  GSM::Result writeBuffered();
  void flush();
  void handleFinalResult(AtResponse& response, int index, bool& done);
  void raiseFinalResult(int index, int code);
  void awaitPendingFinalResult();

  AtPort& channel_;
  AtStreamListener& listener_;
  std::atomic<bool> aborted_{false};
  std::atomic<bool> clearPending_{false};
  int latch_ = cLatchNone;
  DWORD timeoutMs_ = kDefaultTimeoutSeconds * 1000;
  GSM::Result result_;
  bool resetPending_ = false;
  bool finalPending_ = false;
  DWORD lineWrittenAt_ = 0;
  AtResponse finalOnly_;
  BYTE input_[kBufferSize];
  int inputCount_ = 0;
  int inputPosition_ = 0;
  bool lastReadFilledBuffer_ = false;
  BYTE output_[kBufferSize];
  int outputCount_ = 0;
};
