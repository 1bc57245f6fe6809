#include "AtCommandsCPBR.h"

#include <new>

#include "AtStream.h"
#include "DecimalField.h"
#include "PhoneBook.h"
#include "PhoneBookCodes.h"
#include "QuotedString.h"
#include "SimEntryEvent.h"
#include "SimFolders.h"
#include "SimStorageSelection.h"

namespace AtCommands {

CPBR::CPBR(int count, int firstIndex)
    : Command(PhoneBookCodes::kReadSim, cNormalQueue, cDiscardWhenSilent), count_(count), firstIndex_(firstIndex) {}

void CPBR::execute(AtStream& stream) {
  if (!selectSimStorage(stream)) {
    result_ = stream.getResult();
    return;
  }
  // The SIM numbers its positions from the first index it reported.
  stream.writeText("AT+CPBR=").writeInt(firstIndex_).writeChar(',').writeInt(firstIndex_ + count_ - 1);
  stream.applyManipulator(AtStream::cEndLine);
  stream.skipBlanks(true);
  for (int read = 0; read < count_;) {
    char c = 0;
    if (!stream.readChar(c)) break;
    stream.unreadChar();
    if (c != '+') break;
    if (!readEntry(stream)) {
      result_(PhoneBookCodes::kCommunicationError, GSM::Result::cStringId);
      stream.finishResponse(AtStream::cAwaitFinalResult);
      return;
    }
    ++read;
    stream.skipBlanks(true);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
  result_ = stream.getResult();
}

// +CPBR: index,"number",type,"text"
bool CPBR::readEntry(AtStream& stream) {
  for (const char* p = "+CPBR:"; *p != 0; ++p) stream.expectChar(*p);
  int index = -1;
  int type = -1;
  StringBuffer number;
  StringBuffer text;
  DecimalField(index, -1).read(stream);
  stream.expectChar(',');
  QuotedString(number, false).read(stream);
  stream.expectChar(',');
  DecimalField(type, -1).read(stream);
  stream.expectChar(',');
  QuotedString(text, false).read(stream);
  const bool malformed = stream.getLatchLevel() != AtStream::cLatchNone;
  const int position = index - firstIndex_;
  if (malformed || type < 0 || index < 1 || position < 0 || position >= count_) return false;
  stream.finishResponse(AtStream::cSkipLine);
  Event::post(new (std::nothrow) SimEntryEvent(position, number.getText(), text.getText()));
  return true;
}

void CPBR::complete() {
  if (result_.isOk()) simFolderImpl().setState(SimFolderImpl::cRead);
  GSM::PhoneBook::handlerList().forEach([this](GSM::PhoneBook& handler) { handler.eventSimCompletion(result_); });
  delete this;
}

}  // namespace AtCommands
