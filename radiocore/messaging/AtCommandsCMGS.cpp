#include "AtCommandsCMGS.h"

#include <memory>

#include "AtResponse.h"
#include "AtStream.h"
#include "DecimalField.h"
#include "FirstOctet.h"
#include "Event.h"
#include "Message.h"
#include "ModuleNotifications.h"
#include "NumberedSegmenter.h"
#include "PackedNumber.h"
#include "ResultCodes.h"
#include "SendingNotificationEvent.h"
#include "SleepState.h"
#include "SmsImpl.h"
#include "win32/kernel.h"

namespace AtCommands {
namespace {

// 23.040 SMS-SUBMIT first octet: message type submit with a relative
// validity period.
constexpr int kSubmitRelativeValidity = 17;
// 27.005: Ctrl-Z ends the text and sends it, ESC leaves it unsent.
constexpr char kCtrlZ = 0x1A;
constexpr char kEscape = 0x1B;
constexpr uint8_t kCarriageReturn = 0x0D;

// A number text in the form numbers are sent in: "+" and the dial digits.
std::string sendableNumber(const WCHAR* dialText) {
  PackedNumber packed;
  packed.parse(dialText);
  std::unique_ptr<char[]> text = packed.toText();
  return text ? std::string(text.get()) : std::string();
}

// Whether the modem itself ended the exchange with a final result (and so
// has left its text entry).
bool endedByModem(const GSM::Result& result) {
  return result.source() == GSM::Result::cCmsError || result.source() == GSM::Result::cCmeError ||
         (result.source() == GSM::Result::cStringId && result.errorCode() == ResultCodes::kCommandNotAccepted);
}

// 27.005 and 27.007: the SIM is there and unlocked but still reading its
// files.
constexpr DWORD kCmsSimBusy = 314;
constexpr DWORD kCmeSimBusy = 14;

bool simBusy(const GSM::Result& result) {
  return (result.source() == GSM::Result::cCmsError && result.errorCode() == kCmsSimBusy) ||
         (result.source() == GSM::Result::cCmeError && result.errorCode() == kCmeSimBusy);
}

}  // namespace

CMGS::CMGS(GSM::Message& message)
    : Command(kFunctionCode, cNormalQueue, cKeepWhenSilent),
      serviceCentre_(sendableNumber(message.getServiceCentre())),
      messageId_(message.getId()),
      validityPeriod_(message.getValidityPeriod() & 0xFF),
      useSameServiceCentre_(message.useSameServiceCentre()),
      requestStatusReport_(message.requestStatusReport()) {
  if (const WCHAR* text = message.getTextDb()) text_ = text;
  GSM::Folder* recipients = message.getContacts();
  for (int i = 0; i < recipients->size(); ++i) {
    GSM::Contact* contact = recipients->get(i);
    if (contact == nullptr) continue;
    recipients_.push_back(sendableNumber(contact->getName(0, 1, false, nullptr)));
  }
}

// A send asked for in the first seconds after the PIN (the SIM put back, the
// handheld switched on) meets a SIM still reading its files. Nothing has gone
// to the network yet, so the send waits for the SIM rather than failing.
bool CMGS::setServiceCentre(AtStream& stream) {
  for (int tries = 1;; ++tries) {
    stream.writeText("AT+CSCA=\"").writeText(serviceCentre_.c_str()).writeText("\"").applyManipulator(AtStream::cEndLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
    if (!simBusy(stream.getResult()) || tries == kSimBusyTries || stream.isAborted()) break;
    stream.clearLatch(AtStream::cLatchFinal);
    Sleep(kSimBusyPauseMs);
  }
  return stream.getResult().isOk();
}

void CMGS::execute(AtStream& stream) {
  if (!setServiceCentre(stream)) return;
  int firstOctet = useSameServiceCentre_ ? kSubmitRelativeValidity + FirstOctet::kReplyPath : kSubmitRelativeValidity;
  if (requestStatusReport_) firstOctet += FirstOctet::kStatusReportRequest;
  stream.writeText("AT+CMGF=1;+CSMP=").writeInt(firstOctet).writeChar(',').writeInt(validityPeriod_);
  stream.applyManipulator(AtStream::cEndLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  if (!stream.getResult().isOk()) return;

  NumberedSegmenter segmenter(text_.c_str(), static_cast<int>(text_.size()));
  for (size_t recipient = 0; recipient < recipients_.size() && stream.getResult().isOk(); ++recipient) {
    segmenter.currentPage = 1;
    segmenter.position = 0;
    for (int page = 1; page <= segmenter.pageCount; ++page, ++segmenter.currentPage) {
      const char* prefix = nullptr;
      const char* suffix = nullptr;
      const uint8_t* codes = nullptr;
      const int length = segmenter.nextPage(prefix, codes, suffix);
      if (!sendPage(stream, static_cast<int>(recipient), recipients_[recipient], page, segmenter.pageCount, prefix,
                    codes, length)) {
        return;
      }
    }
  }
}

bool CMGS::awaitPrompt(AtStream& stream) {
  AtResponse prompt("> ", true);
  stream.expect(prompt);
  return prompt.prefixMatcher().isMatched() && stream.getResult().isOk();
}

bool CMGS::sendPage(AtStream& stream, int recipient, const std::string& number, int page, int pages,
                    const char* prefix, const uint8_t* codes, int length) {
  const int32_t values[6] = {messageId_, recipient, page, pages, 1, 1};
  Event::post(new SendingNotificationEvent(values));
  stream.writeText("AT+CMGS=\"").writeText(number.c_str()).writeText("\"").applyManipulator(AtStream::cEndLine);
  stream.setTimeout(kSendTimeoutSeconds);
  bool prompted = awaitPrompt(stream);
  if (prompted) {
    stream.writeText(prefix);
    for (int i = 0; i < length && prompted; ++i) {
      if (codes[i] == kCarriageReturn) {
        stream.applyManipulator(AtStream::cEndLine);
        prompted = awaitPrompt(stream);
      } else {
        stream.writeChar(static_cast<char>(codes[i]));
      }
    }
  }
  ++pagesSent_;
  Sleep(kPagePauseMs);
  if (!prompted || !stream.getResult().isOk()) {
    const GSM::Result failure = stream.getResult();
    if (failure.errorCode() == ResultCodes::kDeviceNotResponding && SleepState::get().isAsleep()) {
      SleepState::get().requestEscape();
    }
    if (endedByModem(failure)) {
      // The refusal, instead of the prompt, ended the exchange.
      stream.clearLatch(AtStream::cLatchFinal);
    } else {
      leaveTextEntry(stream);
    }
    result_ = failure;
    return false;
  }
  stream.writeChar(kCtrlZ).applyManipulator(AtStream::cFlush);
  // The network's answer may take long; the flush has just set the default.
  stream.setTimeout(kSendTimeoutSeconds);
  AtResponse answer("+CMGS:", true);
  stream.expect(answer);
  if (answer.prefixMatcher().isMatched()) {
    int reference = 0;
    stream.skipBlanks(false);
    DecimalField(reference, 0).read(stream);  // not kept
    stream.finishResponse(AtStream::cSkipLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
  } else if (endedByModem(stream.getResult())) {
    // The network's refusal is the exchange's final result, read here: the
    // next command starts with a result of its own, not with this refusal.
    stream.clearLatch(AtStream::cLatchFinal);
  }
  return stream.getResult().isOk();
}

// A page left without its Ctrl-Z: the modem may still be taking text, and
// would take the next command lines as text and might send them. ESC leaves
// the entry without sending; its answer is awaited (a modem that had left the
// entry already ignores the character and gives none).
void CMGS::leaveTextEntry(AtStream& stream) {
  stream.clearLatch(AtStream::cLatchFinal);
  stream.writeChar(kEscape).applyManipulator(AtStream::cFlush);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CMGS::complete() {
  SmsImpl::get().setStatus(messageId_, result_.isOk() ? GSM::Message::cSent : GSM::Message::cFailed);
  invokeOpenSendingCompletion(result_, pagesSent_ > 1);
  delete this;
}

}  // namespace AtCommands
