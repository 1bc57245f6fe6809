/*
 * Runs the two subscription exchanges with the modem. The query keeps the lists of an answer in
 * mode 0 and passes them to the handlers on completion. The set command builds its line from the
 * requested ranges and, if its result is good, has the folder trimmed before the handlers are
 * told. Both report failures through the same service.
 */
#include "AtCommandsCSCB.h"

#include <string>

#include "AtStream.h"
#include "CellBroadcastImpl.h"
#include "RawText.h"
#include "ResultCodes.h"
#include "StringBuffer.h"

namespace AtCommands {

CSCBQuery::CSCBQuery() : Command(4170, cNormalQueue, cKeepWhenSilent) {}

void CSCBQuery::execute(AtStream& stream) { runQuery(stream, CscbLine::kQuery, "+CSCB:", 0); }

void CSCBQuery::parseLine(AtStream& stream) {
  StringBuffer text;
  RawText(text, "\r\n", false).read(stream);
  std::string line;
  if (const WCHAR* wide = text.getText()) {
    // Each character outside ASCII becomes one '?', so the parser works on plain bytes.
    for (; *wide != 0; ++wide) line += *wide < 0x80 ? static_cast<char>(*wide) : '?';
  }
  // A NUL ends the text above, so a line holding one reads as cut short.
  std::optional<CscbLine::Subscription> answer = CscbLine::parseAnswer(line);
  if (!answer) {
    fail(ResultCodes::kUnexpectedCharacters, GSM::Result::cStringId);
    return;
  }
  // Another mode lists nothing accepted: the command still succeeds, with its lists left as they
  // were.
  if (answer->mode != 0) return;
  channels_ = std::move(answer->channels);
  languages_ = std::move(answer->languages);
}

void CSCBQuery::complete() {
  if (CellBroadcastImpl* broadcast = CellBroadcastImpl::get()) {
    if (result_.isOk()) {
      broadcast->signalSubscription(channels_, languages_);
    } else {
      broadcast->signalFailure(result_);
    }
  }
  delete this;
}

CSCB::CSCB(std::vector<Utilities::Range> channels, std::vector<Utilities::Range> languages)
    : Command(22, cNormalQueue, cKeepWhenSilent), channels_(std::move(channels)), languages_(std::move(languages)) {}

void CSCB::execute(AtStream& stream) {
  std::optional<std::string> line = CscbLine::setCommand(channels_, languages_);
  if (!line) {
    // Nothing is sent; the stored error makes complete() report a failure and leave the folder
    // alone.
    result_(kTooManyChannels, GSM::Result::cStringId);
    return;
  }
  runQuery(stream, line->c_str(), nullptr, 0);
}

void CSCB::complete() {
  if (CellBroadcastImpl* broadcast = CellBroadcastImpl::get()) {
    if (result_.isOk()) {
      broadcast->applyAndSignalSubscription(channels_, languages_);
    } else {
      broadcast->signalFailure(result_);
    }
  }
  // Must stay last, since no member may be touched afterwards.
  delete this;
}

}  // namespace AtCommands
