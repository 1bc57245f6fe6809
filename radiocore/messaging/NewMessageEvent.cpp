#include "NewMessageEvent.h"

#include "AtStream.h"
#include "DecimalField.h"
#include "FirstOctet.h"
#include "GsmAlphabet.h"
#include "Message.h"
#include "MessageArrival.h"
#include "MessageBoxes.h"
#include "QuotedString.h"
#include "RawText.h"
#include "StringBuffer.h"
#include "UserDataText.h"

namespace {

// The "+CMT:" header in GSM 07.05 text mode with the header details shown.
struct CmtHeader {
  StringBuffer originator;      // oa
  StringBuffer serviceCentre;   // sca
  int firstOctet = 0;           // fo
  int codingScheme = 0;         // dcs
  int length = -1;              // characters of the text; -1 when not given
};

int readNumber(AtStream& stream) {
  int value = 0;
  DecimalField(value, 0).read(stream);
  return value;
}

// Missing commas and quotes latch an error in the stream; reading goes on.
void readHeader(AtStream& stream, CmtHeader& header) {
  StringBuffer ignored;
  QuotedString(header.originator, true).read(stream);
  stream.expectChar(',');
  QuotedString(ignored, false).read(stream);  // alpha
  stream.expectChar(',');
  QuotedString(ignored, true).read(stream);  // scts: the message is dated with the handheld's time
  if (!stream.tryChar(',')) return;
  readNumber(stream);  // tooa
  stream.expectChar(',');
  header.firstOctet = readNumber(stream);
  stream.expectChar(',');
  readNumber(stream);  // pid
  stream.expectChar(',');
  header.codingScheme = readNumber(stream);
  stream.expectChar(',');
  QuotedString(header.serviceCentre, true).read(stream);
  stream.expectChar(',');
  readNumber(stream);  // tosca
  stream.expectChar(',');
  header.length = readNumber(stream);
}

}  // namespace

NewMessageEvent::NewMessageEvent(AtStream& stream) {
  CmtHeader header;
  readHeader(stream, header);
  stream.skipLine();
  if (!stream.getResult().isOk()) return;
  StringBuffer text;
  if (header.length >= 0) {
    // 8-bit and UCS2 data come as two hexadecimal digits per octet, and the
    // length counts the octets.
    const UserDataText::Alphabet alphabet = UserDataText::alphabetOfMessage(header.codingScheme);
    const bool hex = alphabet == UserDataText::Alphabet::kEightBit || alphabet == UserDataText::Alphabet::kUcs2;
    RawText(text, hex ? 2 * header.length : header.length, true).read(stream);
    if (hex) {
      text.assign(UserDataText::messageText(header.codingScheme, header.firstOctet,
                                            text.isEmpty() ? u"" : text.getText())
                      .c_str());
    }
  } else {
    // Without the header details the text has no length: it is its line,
    // whose end is left for the dispatcher to skip.
    char c = 0;
    while (stream.readChar(c)) {
      if (c == '\r') {
        stream.unreadChar();
        break;
      }
      text.appendChar(GsmAlphabet::toUnicode(static_cast<int8_t>(c)));
    }
  }
  if (!stream.getResult().isOk()) return;

  GSM::Message message(0);
  message.setText(text.getText());
  message.setStatus(GSM::Message::cUnread);
  message.addContact(header.originator);
  message.setServiceCentre(header.serviceCentre.getText());
  message.setUseSameServiceCentre((header.firstOctet & FirstOctet::kReplyPath) != 0);
  messageId_ = storeArrivedMessage(MessageBoxes::inbox(), message);
}

void NewMessageEvent::dispatch() {
  announceArrivedMessage(messageId_, GSM::Message::cUnread);
  delete this;
}
