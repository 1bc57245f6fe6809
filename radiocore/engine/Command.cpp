#include "Command.h"

#include "AtResponse.h"
#include "AtStream.h"
#include "Driver.h"
#include "ResultCodes.h"
#include "SequenceCounter.h"

namespace {

SequenceCounter commandNumbers;

}  // namespace

bool isSilentModem(const GSM::Result& result) {
  return result == GSM::Result(0, ResultCodes::kDeviceNotResponding, GSM::Result::cStringId);
}

Command::Command(short functionCode, int32_t queueChoice, int32_t discardFlag)
    : result_(functionCode), discardFlag_(discardFlag), queueChoice_(queueChoice),
      sequenceNumber_(commandNumbers.next()) {}

Command::~Command() { detach(); }

void Command::parseLine(AtStream&) {}

void Command::discard() { delete this; }

void Command::completeDiscarded() {
  fail(ResultCodes::kDeviceNotResponding, GSM::Result::cStringId);
  markComplete();
}

GSM::Result Command::submit(Command* command) {
  GSM::Result result(ResultCodes::kCannotExecuteFunction);
  if (command == nullptr || !command->attach()) {
    delete command;
    return result(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
  }
  Driver* driver = Driver::get();
  if (driver == nullptr) {
    result(ResultCodes::kInvalidStatus, GSM::Result::cStringId);
  } else {
    result = driver->enqueue(command, command->isPriority());
  }
  if (!result.isOk()) delete command;
  return result;
}

void Command::run(Command* command, AtStream& stream) {
  stream.purgeInput();
  // Each command's exchange has an outcome of its own: one that stopped at
  // a final result in place of the line it looked for (a refusal) must not
  // end the next command before it has written anything.
  stream.clearLatch(AtStream::cLatchFinal);
  command->execute(stream);
  if (command->isDiscardable() && (stream.isAborted() || isSilentModem(stream.getResult()))) {
    command->discard();
    return;
  }
  // A failure the command stored itself wins over the stream's outcome.
  if (command->result_.isOk()) command->result_ = stream.getResult();
  command->markComplete();
}

void Command::runQuery(AtStream& stream, const char* text, const char* prefix, int timeoutSeconds) {
  stream.writeText("AT").writeText(text).applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  if (timeoutSeconds != 0) stream.setTimeout(timeoutSeconds);
  if (prefix != nullptr) {
    readResponseLines(stream, prefix);
  } else {
    stream.finishResponse(AtStream::cAwaitFinalResult);
  }
}

void Command::readResponseLines(AtStream& stream, const char* prefix) {
  AtResponse response(prefix, false);
  while (stream.getResult().isOk()) {
    stream.expect(response);
    if (response.prefixMatcher().isMatched()) parseLine(stream);
    stream.finishResponse(AtStream::cSkipLine);
    if (stream.atFinalResult()) break;
  }
}
