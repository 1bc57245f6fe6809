#include "UnsolicitedDispatcher.h"

#include <atomic>

#include "AtStream.h"
#include "BatteryDepletedEvent.h"
#include "BatteryEvent.h"
#include "CallProgressEvent.h"
#include "CallerIdEvent.h"
#include "CbMessageEvent.h"
#include "DecimalField.h"
#include "DeviceStatusEvent.h"
#include "HexBytesField.h"
#include "NetStatusEvent.h"
#include "NewMessageEvent.h"
#include "OperatorNameEvent.h"
#include "QuotedString.h"
#include "RawText.h"
#include "SignalEvent.h"
#include "SimToolkitCommand.h"
#include "SimToolkitEvent.h"
#include "StatusReportEvent.h"
#include "StringBuffer.h"
#include "UnsolicitedKeywords.h"
#include "UssdEvent.h"

using namespace UnsolicitedKeywords;

namespace {

// Kinds of CallerIdEvent.
constexpr int kIncomingCall = 1;
constexpr int kWaitingCall = 2;

// Networks of NetStatusEvent; 27.007 <stat> 4 (unknown) stands in for a
// status that cannot be read, 0 is "not registered, not searching".
constexpr int kGsm = 0;
constexpr int kGprs = 1;
constexpr int kStatusUnknown = 4;
constexpr int kNotRegistered = 0;

// Device statuses.
constexpr int kStatusPoweredDown = 2;
constexpr int kStatusPoweredUp = 3;
constexpr int kStatusSimRemoved = 11;
constexpr int kStatusSimInserted = 12;

// Proactive command types (11.14) a "+STUD:" notice carries texts for.
constexpr int kRefresh = 0x01;
constexpr int kSetUpCall = 0x10;
constexpr int kSendSs = 0x11;
constexpr int kSendShortMessage = 0x13;
constexpr int kPlayTone = 0x20;
constexpr int kToolkitResultOk = 0;

// One byte written as up to two hexadecimal digits; 255 when there is none.
int readHexByte(AtStream& stream) {
  BYTE value = 0;
  int count = 0;
  HexBytesField(&value, 1, &count).read(stream);
  return count == 0 ? SimToolkitEvent::kNoType : value;
}

int readDecimal(AtStream& stream, int defaultValue) {
  int value = defaultValue;
  DecimalField(value, defaultValue).read(stream);
  return value;
}

// Two numbers separated by a comma, each 0 when missing.
bool readPair(AtStream& stream, int& first, int& second) {
  first = readDecimal(stream, 0);
  stream.expectChar(',');
  second = readDecimal(stream, 0);
  return stream.getResult().isOk();
}

std::atomic<uint32_t> registrationReports[2];

void readRegistration(AtStream& stream, int network, UnsolicitedActions& actions) {
  registrationReports[network == kGprs ? 1 : 0].fetch_add(1);
  int status = readDecimal(stream, kStatusUnknown);
  // The query form carries the mode first: the second number is the status.
  if (stream.tryChar(',')) status = readDecimal(stream, kStatusUnknown);
  actions.post(new NetStatusEvent(network, status));
  if (network == kGsm && status == kNotRegistered && actions.getDeviceStatus() >= kStatusSimInserted) {
    actions.queryOperatorMode();
  }
}

// 27.005 text mode: <fo>,<mr>,[<ra>],[<tora>],<scts>,<dt>,<st>. The address
// may be empty or unquoted; a report whose status cannot be read is dropped
// rather than shown as delivered.
void readStatusReport(AtStream& stream, UnsolicitedActions& actions) {
  StringBuffer recipient, serviceCentreTime, dischargeTime;
  readDecimal(stream, 0);  // first octet
  stream.expectChar(',');
  const int reference = readDecimal(stream, 0);
  stream.expectChar(',');
  QuotedString(recipient, false).read(stream);
  stream.expectChar(',');
  readDecimal(stream, 0);  // type of address
  stream.expectChar(',');
  QuotedString(serviceCentreTime, false).read(stream);
  stream.expectChar(',');
  QuotedString(dischargeTime, false).read(stream);
  stream.expectChar(',');
  const int status = readDecimal(stream, -1);
  if (!stream.getResult().isOk() || status < 0) return;
  actions.post(new StatusReportEvent(status, recipient.getText(), reference));
}

void readUssd(AtStream& stream, UnsolicitedActions& actions) {
  StringBuffer text;
  const int mode = readDecimal(stream, 0);
  if (stream.tryChar(',')) {
    QuotedString(text, false).read(stream);
    if (stream.tryChar(',')) readDecimal(stream, 0);  // data coding scheme
  }
  if (stream.getResult().isOk()) actions.post(new UssdEvent(mode, text.getText()));
}

void readToolkitData(AtStream& stream, UnsolicitedActions& actions) {
  int type = readHexByte(stream);
  auto* command = new SimToolkitCommand(type);
  if (type == kSetUpCall) {
    stream.expectChar(',');
    QuotedString(command->text, false).read(stream);
    stream.expectChar(',');
    QuotedString(command->defaultText, false).read(stream);
  } else if (type >= kSendSs && type <= kSendShortMessage) {
    stream.expectChar(',');
    QuotedString(command->text, false).read(stream);
  } else if (type != kRefresh) {
    type = SimToolkitEvent::kNoType;
  }
  actions.post(new SimToolkitEvent(type, command));
}

// Returns true when the page's text was read through its line end.
bool readBroadcastPage(AtStream& stream, UnsolicitedActions& actions) {
  int values[5] = {};  // serial number, channel, coding scheme, page, pages
  for (int i = 0; i < 5; ++i) {
    if (i > 0) stream.expectChar(',');
    values[i] = readDecimal(stream, 0);
  }
  if (!stream.getResult().isOk()) return false;
  stream.skipLine();
  StringBuffer text;
  RawText(text, "\r\n", true).read(stream);
  bool stored = false;
  if (stream.getResult().isOk() && !text.isEmpty()) {
    stored = actions.storeBroadcastPage(values[0], values[1], values[2], values[3], values[4], text.getText());
  }
  actions.post(new CbMessageEvent(stored, values[1]));
  return true;
}

void readPowerDown(UnsolicitedActions& actions) {
  bool replaced = false;
  if (actions.queryJacketReplaced(replaced).isOk() && replaced) {
    // The message box is shown on the user-interface thread; this thread
    // (the reader, or the driver during a command) goes on.
    actions.post(new BatteryDepletedEvent());
  } else {
    actions.post(new DeviceStatusEvent(kStatusPoweredDown, GSM::Result()));
  }
}

}  // namespace

void dispatchUnsolicited(AtStream& stream, int keywordIndex, UnsolicitedActions& actions) {
  StringBuffer number;
  int first = 0;
  int second = 0;
  switch (keywordIndex) {
    case cClip:
      if (actions.isCallControlGuardActive()) break;
      QuotedString(number, false).read(stream);
      actions.post(new CallerIdEvent(number.getText(), kIncomingCall));
      break;
    case cCcwa:
      QuotedString(number, false).read(stream);
      actions.post(new CallerIdEvent(number.getText(), kWaitingCall));
      break;
    case cColp: actions.post(new CallProgressEvent(CallProgressEvent::kConnected)); break;
    case cBusy: actions.post(new CallProgressEvent(CallProgressEvent::kBusy)); break;
    case cNoCarrier: actions.post(new CallProgressEvent(CallProgressEvent::kEnded)); break;
    case cCallStatus:
      first = readDecimal(stream, -1);
      if (stream.getResult().isOk()) {
        actions.post(new CallProgressEvent(first != 0 ? CallProgressEvent::kStatusConnected
                                                      : CallProgressEvent::kStatusNotConnected));
      }
      break;
    case cCreg: readRegistration(stream, kGsm, actions); break;
    case cCgreg: readRegistration(stream, kGprs, actions); break;
    case cCmti:
      QuotedString(number, false).read(stream);  // the memory
      stream.expectChar(',');
      first = readDecimal(stream, -1);
      if (first >= 0) actions.readMessage(first);
      break;
    case cCsmins:
      first = readDecimal(stream, 0);
      if (stream.getResult().isOk()) {
        actions.post(new DeviceStatusEvent(first == 1 ? kStatusSimInserted : kStatusSimRemoved, GSM::Result()));
      }
      break;
    case cPowerUp: actions.post(new DeviceStatusEvent(kStatusPoweredUp, GSM::Result())); break;
    case cPowerDown: readPowerDown(actions); break;
    case cBattery:
      if (readPair(stream, first, second)) actions.post(new BatteryEvent(first, second));
      break;
    case cSignal:
      if (readPair(stream, first, second)) actions.post(new SignalEvent(first, second));
      break;
    case cCds: readStatusReport(stream, actions); break;
    case cCmt: actions.post(new NewMessageEvent(stream)); break;
    case cCusd: readUssd(stream, actions); break;
    case cStc: actions.post(new SimToolkitEvent(readHexByte(stream), nullptr)); break;
    case cStud: readToolkitData(stream, actions); break;
    case cSttone: actions.respondToToolkit(kPlayTone, kToolkitResultOk); break;
    case cCbm:
      if (readBroadcastPage(stream, actions)) {
        // The page's text ended with its own line end: skipping another line
        // would swallow the line after it.
        stream.clearResult();
        return;
      }
      break;
    case cOperatorName: actions.post(new OperatorNameEvent(stream)); break;
    default: break;  // "RING", "+CRING:" and any index outside the table
  }
  stream.finishResponse(AtStream::cSkipLineAndReset);
}

uint32_t registrationReportsRead(int network) { return registrationReports[network == kGprs ? 1 : 0].load(); }
