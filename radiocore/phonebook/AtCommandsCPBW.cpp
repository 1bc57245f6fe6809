#include "AtCommandsCPBW.h"

#include <new>

#include "AtStream.h"
#include "GsmText.h"
#include "PhoneBook.h"
#include "PhoneBookCodes.h"
#include "SimEntryEvent.h"
#include "SimFolders.h"
#include "SimStorageSelection.h"

namespace AtCommands {
namespace {

// A number goes out byte by byte; what could end its quotes or its line is
// left out, as in every other quoted text.
void writeNumber(AtStream& stream, const WCHAR* number) {
  for (const WCHAR* p = number; *p != 0; ++p) {
    if (*p > 0xFF || !GsmText::isWritable(*p)) continue;
    stream.writeChar(static_cast<char>(*p));
  }
}

}  // namespace

CPBW::CPBW(bool writeDeletions)
    : Command(PhoneBookCodes::kWriteSim, cNormalQueue, cDiscardWhenSilent), writeDeletions_(writeDeletions) {}

void CPBW::execute(AtStream& stream) {
  if (!selectSimStorage(stream)) {
    result_ = stream.getResult();
    return;
  }
  SimFolderImpl& folder = simFolderImpl();
  const int firstIndex = folder.getFirstIndex();
  const int count = folder.size();
  for (int i = 0; i < count; ++i) {
    StringBuffer text;
    StringBuffer number;
    if (!folder.readEntry(i, text, number)) continue;
    const bool deletion = number.getLength() == 0;
    if (deletion && !writeDeletions_) continue;
    stream.writeText("AT+CPBW=").writeInt(firstIndex + i);
    if (!deletion) {
      stream.writeText(",\"");
      writeNumber(stream, number.getText());
      stream.writeText("\",,\"");
      GsmText(text.getText() == nullptr ? u"" : text.getText()).write(stream);
      stream.writeChar('"');
    }
    stream.applyManipulator(AtStream::cEndLine);
    // A refused deletion is a failure as much as a refused entry.
    stream.finishResponse(AtStream::cAwaitFinalResult);
    if (!stream.getResult().isOk()) {
      result_ = stream.getResult();
      return;
    }
    Event::post(new (std::nothrow) SimEntryEvent(i, u"", u""));
  }
}

void CPBW::complete() {
  GSM::PhoneBook::handlerList().forEach([this](GSM::PhoneBook& handler) { handler.eventSimCompletion(result_); });
  delete this;
}

}  // namespace AtCommands
