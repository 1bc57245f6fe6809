/*
 * Runs seven modem queries one after another and posts the outcome of each as an event. A step
 * purges the stream, sends its line, reads the reply, waits for the final result and only then
 * reports, because report() takes the error text from the stream's current result. A step that
 * fails does not keep the later ones from running.
 */
#include "AtCommandsHardwareTest.h"

#include "AtCommandsBLS.h"
#include "AtResponse.h"
#include "AtStream.h"
#include "DecimalField.h"
#include "HardwareTestEvent.h"
#include "KeywordField.h"

namespace AtCommands {

namespace {

constexpr const char* kHardwareTestIdentityLines[] = {"Velmor", "eDRO", "Halcyon", "Tri-Band", "Firmware"};
constexpr const char* kPinStates[] = {"READY", "SIM PIN", "SIM PUK"};

void beginTestStep(AtStream& stream, const char* line, int timeoutSeconds) {
  stream.purge();
  stream.writeText(line).applyManipulator(AtStream::cEndLine);
  stream.setTimeout(timeoutSeconds);
}

// Every line with the prefix up to the final result; how many there were and
// whether one had the wanted number behind its first comma.
int countLines(AtStream& stream, const char* prefix, bool& anyActive) {
  AtResponse response(prefix, false);
  int lines = 0;
  while (stream.getResult().isOk()) {
    stream.expect(response);
    // A final result that comes in place of a line leaves the prefix unmatched, so it is not
    // counted.
    if (response.prefixMatcher().isMatched()) {
      ++lines;
      int context = 0;
      int state = 0;
      stream.skipBlanks(false);
      DecimalField(context, 0).read(stream);
      if (stream.tryChar(',')) DecimalField(state, 0).read(stream);
      // This is only ever set, so the caller must start it at false. "+CGACT: 2,1" reads context 2
      // and state 1 and sets it.
      if (state == 1) anyActive = true;
    }
    stream.finishResponse(AtStream::cSkipLine);
    if (stream.isFinished()) break;
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
  return lines;
}

}  // namespace

HardwareTest::HardwareTest() : Command(0, cNormalQueue, cKeepWhenSilent) {}

void HardwareTest::report(AtStream& stream, int step, int32_t first, int32_t second, int32_t third) {
  const GSM::Result outcome = stream.getResult();
  Event::post(new HardwareTestEvent(step, outcome.isOk() ? u"" : outcome.getErrorMessage(), first, second, third));
}

void HardwareTest::execute(AtStream& stream) {
  beginTestStep(stream, "ATI", 3);
  for (const char* line : kHardwareTestIdentityLines) {
    if (!expectLine(stream, line)) break;
    stream.finishResponse(AtStream::cSkipLine);
  }
  // Still needed when the loop broke off early: the final result decides what the step reports.
  stream.finishResponse(AtStream::cAwaitFinalResult);
  report(stream, 2, -1);

  beginTestStep(stream, "AT_QBLS", 2);
  int readiness[3] = {0, 0, 0};
  if (expectLine(stream, "_QBLS:")) {
    readReadiness(stream, readiness);
    stream.finishResponse(AtStream::cSkipLine);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
  // Each flag becomes a code of its own, so the readiness 1,1,0 is reported as 1, 3, 4.
  report(stream, 3, readiness[0] == 1 ? 1 : 0, readiness[1] == 1 ? 3 : 2, readiness[2] == 1 ? 5 : 4);

  beginTestStep(stream, "AT+CPIN?", 4);
  // Stays -1 when no "+CPIN:" line comes.
  int pinState = -1;
  if (expectLine(stream, "+CPIN:")) {
    stream.skipBlanks(false);
    KeywordField(pinState, -1, kPinStates, 3).read(stream);
    stream.finishResponse(AtStream::cSkipLine);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
  report(stream, 4, pinState);

  beginTestStep(stream, "AT_QSBM?", 3);
  int band = 0;
  if (expectLine(stream, "_QSBM:")) {
    stream.skipBlanks(false);
    DecimalField(band, 0).read(stream);
    stream.finishResponse(AtStream::cSkipLine);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
  report(stream, 5, band);

  beginTestStep(stream, "AT+CGREG?", 3);
  int registration = -1;
  if (expectLine(stream, "+CGREG:")) {
    int mode = 0;
    stream.skipBlanks(false);
    DecimalField(mode, 0).read(stream);
    stream.expectChar(',');
    DecimalField(registration, -1).read(stream);
    stream.finishResponse(AtStream::cSkipLine);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
  report(stream, 6, registration);

  beginTestStep(stream, "AT+CGACT?", 5);
  bool contextActive = false;
  countLines(stream, "+CGACT:", contextActive);
  // A line with state 1 followed by an error still reports 0.
  report(stream, 7, contextActive && stream.getResult().isOk() ? 1 : 0);

  beginTestStep(stream, "AT+CLCC", 5);
  bool ignored = false;
  // The second number of a +CLCC line is the call's direction, so the flag is dropped and only the
  // number of lines counts.
  const int calls = countLines(stream, "+CLCC:", ignored);
  report(stream, 8, calls > 0 ? 1 : 0);
}

// There is no result left to pass on, since execute() has posted every step.
void HardwareTest::complete() { delete this; }

}  // namespace AtCommands
