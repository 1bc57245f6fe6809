#include "AtCommandsDial.h"

#include "AtCommandsCLCC.h"
#include "AtStream.h"
#include "CallCodes.h"
#include "CallTable.h"
#include "ContactNumber.h"
#include "NormalizeDialString.h"
#include "PhoneImpl.h"

namespace AtCommands {
namespace {
const WCHAR kEmergencyNumber[] = u"112";
}  // namespace

Dial::Dial(CallImpl* call, const WCHAR* number, bool hideOwnNumber)
    : CallRequest(CallCodes::kCannotDial, cPriorityQueue, cKeepWhenSilent), call_(call), hideOwnNumber_(hideOwnNumber) {
  number_.assign(number != nullptr ? number : u"");
  join();
}

Dial::~Dial() {
  leave();
  delete call_;
}

// On the user-interface thread, the global table's only writer: the driver's
// thread never reads the table.
void Dial::takeTable() { holdActiveCall_ = CallTable::global().countInState(CallEntry::cActive) != 0; }

void Dial::execute(AtStream& stream) {
  if (number_.getText() == nullptr || number_.getText()[0] == 0) {
    result_(CallCodes::kNoSuchNumber, GSM::Result::cStringId);
    return;
  }
  PhoneImpl::instance().clearNoCarrier();
  PhoneImpl::instance().clearBusyBeforeDial();
  WCHAR dialled[kDialStringSize];
  normalizeDialString(dialled, number_.getText());
  stream.writeText("AT");
  if (holdActiveCall_) stream.writeText("+CHLD=2;");
  if (sameText(dialled, kEmergencyNumber)) {
    stream.writeText("D112;");
  } else {
    stream.writeText("D");
    // Only digits, '#' and a leading '+' survive the normalising: the OEM
    // code page holds them as they are.
    for (const WCHAR* c = dialled; *c != 0; ++c) stream.writeChar(static_cast<char>(*c));
    stream.writeText(hideOwnNumber_ ? "I;" : "i;");
  }
  stream.applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void Dial::complete() {
  PhoneImpl& phone = PhoneImpl::instance();
  if (result_.isOk()) {
    CallTable& table = CallTable::global();
    table.changeStates(CallEntry::cActive, CallEntry::cHeld);
    call_->setState(GSM::Call::cOutgoing);
    CallEntry entry;
    entry.state = CallEntry::cDialling;
    entry.mode = 1;
    entry.mobileTerminated = false;
    entry.call = call_;
    call_ = nullptr;
    table.add(entry);  // a full table leaves the call with the entry, which deletes it
  } else {
    phone.signalFailure(result_);
  }
  phone.signalCurrentCallsChanged();
  // The busy party's answer came before the dial's own: the call is ended
  // as busy now that it is in the table.
  if (phone.takeBusyBeforeDial() && result_.isOk()) phone.callBusy();
  if (phone.takeNoCarrier()) Command::submit(new CLCC(true));
  finish();
  delete this;
}

}  // namespace AtCommands
