#include "AtCommandsConfiguration.h"

#include "AtResponse.h"
#include "AtStream.h"
#include "DecimalField.h"
#include "DeviceImpl.h"
#include "QuotedString.h"
#include "RawText.h"
#include "UnsolicitedDispatcher.h"

namespace AtCommands {

namespace {

constexpr const char* kSettingLines[] = {
    "AT+CREG=1;+CLIP=1;+COLP=1;+CGREG=1;+CCWA=1",
    "AT+CMGF=1;+CNMI=1,1,2,1;+CSDH=1;_QSQI=1",
    "AT_QBBCCI=1;_QPONI=1",
    "AT+STRT=200;+CUSD=1;+STPD=5,1F7FFF7F7F",
};
constexpr char kReadBack[] = "AT_QSBM?;+CGCLASS?;+CREG?;+CGREG?;+CIMI";

// "<mode>,<stat>" behind +CREG: and +CGREG:.
void readRegistration(AtStream& stream, int& state) {
  int mode = 0;
  DecimalField(mode, 0).read(stream);
  stream.expectChar(',');
  DecimalField(state, 4).read(stream);
}

}  // namespace

Configuration::Configuration() : Command(4102, cPriorityQueue, cDiscardWhenSilent) {}

int Configuration::gprsClassOf(const WCHAR* name) {
  static const WCHAR* const kClasses[] = {u"A", u"B", u"CG", u"CC"};
  StringBuffer text(name);
  for (int i = 0; i < 4; ++i) {
    if (text.compare(kClasses[i]) == 0) return i + 1;
  }
  return 0;
}

void Configuration::execute(AtStream& stream) {
  gsmReportsBefore_ = registrationReportsRead(0);
  gprsReportsBefore_ = registrationReportsRead(1);
  for (const char* line : kSettingLines) {
    stream.writeText(line).applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    if (!stream.getResult().isOk()) return;
  }
  stream.writeText(kReadBack).applyManipulator(AtStream::cEndLine);
  readSettings(stream);
}

void Configuration::readSettings(AtStream& stream) {
  if (expectLine(stream, "_QSBM:")) {
    stream.skipBlanks(false);
    DecimalField(bandMode_, 0).read(stream);
    stream.finishResponse(AtStream::cSkipLine);
  }
  if (stream.getResult().isOk() && expectLine(stream, "+CGCLASS:")) {
    StringBuffer name;
    stream.skipBlanks(false);
    QuotedString(name, true).read(stream);
    gprsClass_ = gprsClassOf(name.getText());
    stream.finishResponse(AtStream::cSkipLine);
  }
  if (stream.getResult().isOk() && expectLine(stream, "+CREG:")) {
    readRegistration(stream, gsmRegistration_);
    stream.finishResponse(AtStream::cSkipLine);
  }
  if (stream.getResult().isOk() && expectLine(stream, "+CGREG:")) {
    readRegistration(stream, gprsRegistration_);
    stream.finishResponse(AtStream::cSkipLine);
  }
  if (stream.getResult().isOk() && !stream.isFinished()) {
    stream.skipBlanks(true);
    RawText(imsi_, "\r\n", false).read(stream);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void Configuration::complete() {
  DeviceImpl* device = DeviceImpl::get();
  if (device != nullptr) {
    if (!result_.isOk()) {
      // Without its settings the modem reports no calls or messages: the
      // device does not count as running, and an unread identity is no SIM change.
      device->onConfigurationFailed(result_);
    } else {
      // Once reports are on, the modem reports every change: a report read
      // since then is the newer word (it may have come before this reply
      // was taken, or between its lines), and its event has been applied.
      if (registrationReportsRead(0) == gsmReportsBefore_) device->setNetStatus(GSM::Device::cGsm, gsmRegistration_);
      if (registrationReportsRead(1) == gprsReportsBefore_) device->setNetStatus(GSM::Device::cGprs, gprsRegistration_);
      device->onSimIdentity(imsi_.getText());
      device->markRunning();
      const GSM::Result ok;
      device->onBandModeResult(bandMode_, ok);
      device->onGprsClassResult(gprsClass_, ok);
      device->onSmsServiceResult(smsService_, ok);
    }
  }
  delete this;
}

}  // namespace AtCommands
