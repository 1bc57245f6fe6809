/*
 * Collects the device's information texts, one step for each item, and hands them over when the
 * command completes. The wanted items are a bit mask over the steps, and execute() makes up to
 * three passes, repeating only the steps whose bit is still open. A failed step loses its text, so
 * a partial reading never reaches the device.
 */
#include "AtCommandsInformation.h"

#include "AtCommandsBLS.h"
#include "AtResponse.h"
#include "AtStream.h"
#include "DeviceImpl.h"
#include "QuotedString.h"
#include "RawText.h"

namespace AtCommands {

namespace {

constexpr int kPasses = 3;
// The device's information item of each step.
constexpr int kItems[] = {5, 6, 7, 8, 10, 11};
// Completion order of the items.
constexpr int kReportOrder[] = {1, 2, 5, 0, 4, 3};
constexpr const char* kIdentityLines[] = {"Velmor", "eDRO", "Halcyon", "Tri-Band"};

bool finalOk(AtStream& stream) {
  stream.finishResponse(AtStream::cAwaitFinalResult);
  return stream.getResult().isOk();
}

// The text line of a command that answers with a bare line (+CGSN, +CIMI):
// empty lines before it are skipped, however many the modem sends. False when
// the final result came in its place: the exchange has ended.
bool readTextLine(AtStream& stream, StringBuffer& text) {
  stream.skipBlanks(true);
  RawText(text, "\r\n", false).read(stream);
  if (!stream.isFinished()) {
    // A narrow copy made only for the check below: at most 23 characters and the closing zero,
    // with '?' for anything outside ASCII. The text itself stays whole.
    char narrow[24] = {};
    const WCHAR* wide = text.getText();
    for (size_t i = 0; wide != nullptr && wide[i] != 0 && i + 1 < sizeof narrow; ++i)
      narrow[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
    if (!stream.takeFinalResultText(narrow)) return true;
    // What was read was the final result, such as "OK", and must not pass for a serial number or
    // an identity.
    text.clear();
  }
  // The exchange has ended: its latch goes, its result stays.
  stream.finishResponse(AtStream::cAwaitFinalResult);
  return false;
}

// Clears what an earlier step left in the stream.
void begin(AtStream& stream, const char* line) {
  stream.purge();
  stream.setTimeout(AtStream::kDefaultTimeoutSeconds);
  stream.writeText(line).applyManipulator(AtStream::cEndLine);
}

}  // namespace

Information::Information(int item) : Command(0, cNormalQueue, cKeepWhenSilent) {
  for (int step = 0; step < cStepCount; ++step) {
    // Item 10 stands at index 4 of kItems, so it gives the mask 16.
    if (kItems[step] == item) wanted_ = 1u << step;
  }
  // With six steps this is 64 - 1 = 63, a bit for every step.
  if (wanted_ == 0) wanted_ = (1u << cStepCount) - 1;
}

bool Information::runStep(AtStream& stream, int step) {
  StringBuffer& text = texts_[step];
  text.clear();
  switch (step) {
    case cSerial: {
      begin(stream, "AT+CGSN");
      if (!readTextLine(stream, text)) return false;
      // A serial number on two lines keeps both.
      StringBuffer second;
      if (readTextLine(stream, second)) {
        if (!second.isEmpty() && second.getLength() > 0) {
          text.appendChar(u'\n');
          text.append(second.getText());
        }
        return finalOk(stream);
      }
      // No second line came, and readTextLine() has already ended the exchange, so the result is
      // looked at without waiting for another.
      return stream.getResult().isOk();
    }
    case cSubscriber: {
      const int status = DeviceImpl::get() ? DeviceImpl::get()->getStatus() : 0;
      // In any other status nothing is sent; the step counts as failed and its bit stays open for
      // the next pass.
      if (status != DeviceImpl::cRunning && status != DeviceImpl::cCallInProgress) return false;
      begin(stream, "AT+CIMI");
      if (!readTextLine(stream, text)) return false;
      return finalOk(stream);
    }
    case cRevision: {
      begin(stream, "ATI3");
      for (const char* line : kIdentityLines) {
        // The lines must come in this order before the revision; the first one that does not match
        // fails the step.
        if (!expectLine(stream, line)) return false;
        stream.finishResponse(AtStream::cSkipLine);
      }
      if (!expectLine(stream, "Firmware Revision: ")) return false;
      RawText(text, "\r\n", false).read(stream);
      return finalOk(stream);
    }
    case cVersion:
    case cHardware: {
      const bool version = step == cVersion;
      begin(stream, version ? "AT_QFPV" : "AT_QHWV");
      if (!expectLine(stream, version ? "_QFPV: " : "_QHWV: ")) return false;
      RawText(text, "\r\n", false).read(stream);
      return finalOk(stream);
    }
    case cOwnNumber: {
      begin(stream, "AT_QBLS");
      stream.setTimeout(2);
      int readiness[3] = {0, 0, 0};
      if (expectLine(stream, "_QBLS:")) {
        readReadiness(stream, readiness);
        stream.finishResponse(AtStream::cSkipLine);
      }
      // The second number is the phone book's: "1,0,1" fails the step before the SIM's phone book
      // is selected.
      if (!finalOk(stream) || readiness[1] != 1) return false;
      begin(stream, "AT+CPBS=\"SM\"");
      if (!finalOk(stream)) return false;
      begin(stream, "AT+CNUM");
      if (!expectLine(stream, "+CNUM:")) return false;
      StringBuffer alpha;
      stream.skipBlanks(false);
      QuotedString(alpha, false).read(stream);
      stream.expectChar(',');
      // The first quoted field, the entry's name, is read only to get past it; the number behind
      // the comma is the item's text.
      QuotedString(text, false).read(stream);
      stream.finishResponse(AtStream::cSkipLine);
      return finalOk(stream);
    }
    default:
      return false;
  }
}

void Information::execute(AtStream& stream) {
  // If all 63 are wanted and only the subscriber step fails, 4 is left and the second pass runs
  // that step alone.
  unsigned open = wanted_;
  for (int pass = 0; pass < kPasses && open != 0; ++pass) {
    for (int step = 0; step < cStepCount; ++step) {
      if ((open & (1u << step)) == 0) continue;
      if (runStep(stream, step)) {
        open &= ~(1u << step);
      } else {
        texts_[step].clear();
      }
    }
  }
  // A step may fail before its final result is read, so the remains of its reply are cleared here.
  if (open != 0) stream.purge();
}

void Information::complete() {
  if (DeviceImpl* device = DeviceImpl::get()) {
    for (int step : kReportOrder) {
      // Asks for the wanted steps, not the successful ones, so a failed item is set to an empty
      // text. For all items the order is 6, 7, 11, 5, 10, 8.
      if (wants(step)) device->setInformation(kItems[step], texts_[step].getText());
    }
  }
  delete this;
}

}  // namespace AtCommands
