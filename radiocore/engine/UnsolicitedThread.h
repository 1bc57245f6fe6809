// The reader of the unsolicited port "HDX1:", owned by the driver: reads the
// port line by line, recognises the unsolicited keywords and hands each to
// the dispatcher, which reads the rest of its line.
#pragma once

#include <atomic>
#include <memory>

#include "AtStream.h"
#include "AtStreamListener.h"
#include "KeywordMatcher.h"
#include "Thread.h"

class SerialChannel;

class UnsolicitedThread : public Thread {
 public:
  static constexpr int kLineTimeoutSeconds = 1;

  // Reads through `channel` when one is given, else through a serial channel
  // of its own.
  explicit UnsolicitedThread(AtPort* channel = nullptr, AtStreamListener& listener = AtStreamListener::library());
  ~UnsolicitedThread() override;

  void run() override;
  // False when the thread does not run; otherwise the reader ends at its
  // next step, also from its wait for serial events.
  bool stop() override;

 private:
  // The keyword at the start of the current line, or -1.
  int readKeyword();

  std::unique_ptr<SerialChannel> ownChannel_;
  AtStreamListener& listener_;
  AtStream stream_;
  KeywordMatcher matcher_;
  std::atomic<bool> stopRequested_{false};
};
