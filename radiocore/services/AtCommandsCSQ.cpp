#include "AtCommandsCSQ.h"

#include "AtResponse.h"
#include "AtStream.h"
#include "CellBroadcastImpl.h"
#include "DecimalField.h"
#include "DeviceImpl.h"
#include "NetworkServicesLink.h"
#include "QuotedString.h"

namespace AtCommands {

namespace {
constexpr int kTimeoutSeconds = 60;
constexpr int kModeAbsent = 5;
}  // namespace

CSQ::CSQ(bool operatorUpdate) : Command(21, cNormalQueue, cDiscardWhenSilent), operatorUpdate_(operatorUpdate) {}

void CSQ::readOperator(AtStream& stream, int& mode, StringBuffer& name) {
  AtResponse response("+COPS:", true);
  stream.expect(response);
  if (!response.prefixMatcher().isMatched()) return;
  stream.skipBlanks(false);
  DecimalField(mode, kModeAbsent).read(stream);
  if (stream.tryChar(',')) {
    int format = 0;
    DecimalField(format, 0).read(stream);
    stream.expectChar(',');
    QuotedString(name, true).read(stream);
  }
  stream.finishResponse(AtStream::cSkipLine);
}

void CSQ::execute(AtStream& stream) {
  stream.writeText("AT+CSQ;+COPS=3,2;+COPS?;+COPS=3,1;+COPS?").applyManipulator(AtStream::cEndLine);
  stream.setTimeout(kTimeoutSeconds);
  AtResponse signal("+CSQ:", true);
  stream.expect(signal);
  if (signal.prefixMatcher().isMatched()) {
    stream.skipBlanks(false);
    DecimalField(signal_, 0).read(stream);
    stream.expectChar(',');
    DecimalField(bitErrorRate_, 0).read(stream);
    stream.finishResponse(AtStream::cSkipLine);
    if (stream.getResult().isOk()) readOperator(stream, selectionMode_, numeric_);
    int ignored = kModeAbsent;
    if (stream.getResult().isOk()) readOperator(stream, ignored, shortName_);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CSQ::complete() {
  if (DeviceImpl* device = DeviceImpl::get()) {
    device->setInformation(GSM::Device::cOperatorShortName, shortName_.getText());
    device->setInformation(GSM::Device::cOperatorNumeric, numeric_.getText());
    setOperatorSelectionMode(selectionMode_);
    if (result_.isOk()) {
      device->setSignal(signal_, bitErrorRate_);
      if (operatorUpdate_) markCurrentOperator();
      if (CellBroadcastImpl* broadcast = CellBroadcastImpl::get()) broadcast->setFolderAvailable(true);
    } else {
      reportOperatorQueryFailure(result_);
    }
  }
  delete this;
}

}  // namespace AtCommands
