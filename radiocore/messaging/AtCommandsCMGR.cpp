#include "AtCommandsCMGR.h"

#include <new>
#include <string>

#include "AtCommandsCMGD.h"
#include "AtResponse.h"
#include "AtStream.h"
#include "DecimalField.h"
#include "FirstOctet.h"
#include "MessageArrival.h"
#include "MessageBoxes.h"
#include "ModuleNotifications.h"
#include "QuotedString.h"
#include "RawText.h"
#include "ResultCodes.h"
#include "StatusReportText.h"
#include "UserDataText.h"

namespace AtCommands {
namespace {

// A status report's first octet when none is given (SMS-STATUS-REPORT).
constexpr int kReportFirstOctet = 2;
// The text mode message text ends at the final result.
constexpr char kTextEnd[] = "\r\nOK\r\n";

struct StatusWord {
  const char16_t* word;
  GSM::Message::Status status;
};

constexpr StatusWord statusWordTable[] = {
    {u"REC UNREAD", GSM::Message::cUnread},
    {u"REC READ", GSM::Message::cRead},
    {u"STO UNSENT", GSM::Message::cNotSent},
    {u"STO SENT", GSM::Message::cSent},
};

bool sameText(const WCHAR* a, const WCHAR* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

int readNumber(AtStream& stream, int defaultValue) {
  int value = defaultValue;
  DecimalField(value, defaultValue).read(stream);
  return value;
}

// The next character, left in the stream; 0 when there is none.
char peek(AtStream& stream) {
  stream.skipBlanks(false);
  char c = 0;
  if (!stream.readChar(c)) return 0;
  stream.unreadChar();
  return c;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

GSM::Message::Status CMGR::statusOfWord(const WCHAR* word) {
  if (word != nullptr) {
    for (const StatusWord& entry : statusWordTable) {
      if (sameText(word, entry.word)) return entry.status;
    }
  }
  return GSM::Message::cUnread;
}

CMGR::CMGR(int index, bool notify, bool forceUnread)
    : Command(0, cNormalQueue, cDiscardWhenSilent), index_(index), notify_(notify), forceUnread_(forceUnread) {}

void CMGR::execute(AtStream& stream) {
  stream.writeText("AT+CMGF=1;+CSDH=1;+CMGR=").writeInt(index_).applyManipulator(AtStream::cEndLine);
  AtResponse header("+CMGR:", false);
  stream.expect(header);
  if (!header.prefixMatcher().isMatched()) {
    // A final result without the header: an error, or an "OK" that brought
    // nothing to store.
    if (stream.getResult().isOk()) result_(ResultCodes::kBadDataFormat, GSM::Result::cStringId);
    return;
  }
  StringBuffer word;
  stream.skipBlanks(false);
  QuotedString(word, true).read(stream);
  stream.expectChar(',');
  status_ = forceUnread_ ? GSM::Message::cUnread : statusOfWord(word.getText());
  const char next = peek(stream);
  if (next == '"') {
    readMessage(stream);
  } else if (isDigit(next)) {
    readStatusReport(stream);
  } else {
    refuse(stream);
  }
}

// Nothing after the header is what it should be: the answer is passed over
// and the location stays on the SIM.
void CMGR::refuse(AtStream& stream) {
  stream.finishResponse(AtStream::cSkipLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
  result_(ResultCodes::kBadDataFormat, GSM::Result::cStringId);
}

void CMGR::readMessage(AtStream& stream) {
  StringBuffer ignored;
  QuotedString(address_, true).read(stream);
  stream.expectChar(',');
  QuotedString(ignored, false).read(stream);  // alpha
  kind_ = cStored;
  if (stream.tryChar(',')) {
    const char next = peek(stream);
    if (next == '"') {
      kind_ = cReceived;
      QuotedString(ignored, true).read(stream);  // scts: the message is dated by the handheld
      readDetails(stream, false);
    } else if (isDigit(next)) {
      readDetails(stream, true);
    } else {
      refuse(stream);
      return;
    }
  }
  stream.finishResponse(AtStream::cSkipLine);
  if (!stream.getResult().isOk()) return;
  RawText(text_, kTextEnd, true).read(stream);
  // The text's end is the answer's final result: read here, it is not
  // awaited again before the next command (which would wait the whole
  // late-answer window for it).
  if (stream.getResult().isOk()) stream.takeFinalResultText("OK");
  // The line end after the text belongs to the answer, not to the message.
  const int length = text_.getLength();
  if (length >= 2 && text_.getText()[length - 2] == u'\r' && text_.getText()[length - 1] == u'\n') {
    text_.truncate(length - 2);
  }
}

void CMGR::readDetails(AtStream& stream, bool storedForm) {
  StringBuffer ignored;
  if (!storedForm) stream.expectChar(',');
  readNumber(stream, 0);  // type of address
  stream.expectChar(',');
  firstOctet_ = readNumber(stream, 0);
  stream.expectChar(',');
  readNumber(stream, 0);  // protocol identifier
  stream.expectChar(',');
  codingScheme_ = readNumber(stream, 0);
  stream.expectChar(',');
  if (storedForm) {
    validityPeriod_ = readNumber(stream, kNoValidityPeriod);
    stream.expectChar(',');
  }
  QuotedString(serviceCentre_, true).read(stream);
  stream.expectChar(',');
  readNumber(stream, 0);  // its type of address
  stream.expectChar(',');
  length_ = readNumber(stream, 0);
}

void CMGR::readStatusReport(AtStream& stream) {
  StringBuffer ignored;
  kind_ = cStatusReport;
  readNumber(stream, kReportFirstOctet);
  stream.expectChar(',');
  readNumber(stream, 0);  // message reference
  stream.expectChar(',');
  QuotedString(address_, false).read(stream);
  stream.expectChar(',');
  readNumber(stream, 0);  // its type of address
  stream.expectChar(',');
  QuotedString(ignored, true).read(stream);  // service-centre time stamp
  stream.expectChar(',');
  QuotedString(ignored, true).read(stream);  // discharge time
  stream.expectChar(',');
  reportStatus_ = readNumber(stream, 0);
  stream.finishResponse(AtStream::cSkipLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

int32_t CMGR::store() {
  GSM::Message message(0);
  message.setStatus(status_);
  if (kind_ == cStatusReport) {
    message.setText(formatStatusReportText(reportStatus_, address_).getText());
  } else {
    // 8-bit and UCS2 texts come as hexadecimal digits: they are kept as the
    // characters they stand for.
    const std::u16string text =
        UserDataText::messageText(codingScheme_, firstOctet_, text_.isEmpty() ? u"" : text_.getText());
    message.setText(text.c_str());
    message.addContact(address_);
    message.setUseSameServiceCentre((firstOctet_ & FirstOctet::kReplyPath) != 0);
  }
  if (kind_ == cReceived) message.setServiceCentre(serviceCentre_.getText());
  if (kind_ == cStored) {
    message.setValidityPeriod(static_cast<GSM::Message::ValidityPeriod>(validityPeriod_));
    message.setRequestStatusReport((firstOctet_ & FirstOctet::kStatusReportRequest) != 0);
  }
  return storeArrivedMessage(kind_ == cStored ? MessageBoxes::outbox() : MessageBoxes::inbox(), message);
}

void CMGR::complete() {
  if (result_.isOk()) {
    const int32_t id = store();
    // The SIM keeps the message until a box holds it.
    if (id != 0) Command::submit(new (std::nothrow) CMGD(index_));
    announceArrivedMessage(id, status_, notify_);
    if (!notify_) invokeOpenSimNotification(0, 0);
  }
  delete this;
}

}  // namespace AtCommands
