// One AT exchange as an object. A service builds a command, submits it and at
// once learns whether it was queued; the driver thread runs `execute`, and the
// outcome reaches `complete` on the user-interface thread. After a successful
// submit the command belongs to the engine until its `complete` runs, which
// ends by deleting it; a dropped command is deleted by the engine.
#pragma once

#include <cstdint>

#include "Request.h"
#include "Result.h"

class AtStream;

// Whether an outcome says the modem did not answer at all.
bool isSilentModem(const GSM::Result& result);

class Command : public Request {
 public:
  // Queue choice.
  static constexpr int32_t cNormalQueue = 0;
  static constexpr int32_t cPriorityQueue = 1;
  // Discard flag: delete the command silently when the modem does not answer.
  static constexpr int32_t cKeepWhenSilent = 0;
  static constexpr int32_t cDiscardWhenSilent = 1;

  Command(short functionCode, int32_t queueChoice, int32_t discardFlag);
  ~Command() override;

  // Driver thread: writes the command and reads its answer.
  virtual void execute(AtStream& stream) = 0;
  // One response line after its prefix; the default reads nothing.
  virtual void parseLine(AtStream& stream);

  // The Result says whether the command was queued and, when it was, carries
  // its sequence number. A command that is not queued is deleted.
  static GSM::Result submit(Command* command);

  // Driver thread: runs the command and hands it to the user-interface thread,
  // or discards it when it is discardable and the modem was silent.
  static void run(Command* command, AtStream& stream);

  // A command that must not run before an earlier one's outcome has reached
  // the user-interface thread says so here: the driver leaves it queued, runs
  // the commands behind it, and looks again when it is woken.
  virtual bool isReady() const { return true; }

  int32_t getSequenceNumber() const { return sequenceNumber_; }
  bool isPriority() const { return queueChoice_ == cPriorityQueue; }
  bool isDiscardable() const { return discardFlag_ == cDiscardWhenSilent; }
  const GSM::Result& getResult() const { return result_; }
  // A failure the engine gives a command it could not run (keeps the function code).
  void fail(DWORD errorCode, GSM::Result::Source source) { result_(errorCode, source); }

  // The engine gives up on a discardable command: the modem was silent, the
  // stream was aborted, or a recovery flushed its queue. By default the
  // command goes without completion, as a query that its next trigger asks
  // again. A command whose owner would otherwise wait for it for ever
  // overrides this and completes with the failure (see completeDiscarded).
  void discard() override;

 protected:
  // For an override of discard: the failure 4213 reaches complete.
  void completeDiscarded();

  // Writes "AT", the text and a carriage return; with a prefix hands every
  // line that begins with it to parseLine, else waits for the final result.
  // A time-out of 0 keeps the stream's default.
  void runQuery(AtStream& stream, const char* text, const char* prefix, int timeoutSeconds);
  void readResponseLines(AtStream& stream, const char* prefix);

  GSM::Result result_;

 private:
  int32_t discardFlag_;
  int32_t queueChoice_;
  int32_t sequenceNumber_;
};
