#include "AtCommandsCCVM.h"

#include "AtStream.h"
#include "CallCodes.h"
#include "DecimalField.h"
#include "MainPreferencesImpl.h"
#include "Preferences.h"
#include "QuotedString.h"

namespace AtCommands {

CCVM::CCVM() : Command(CallCodes::kCannotReadVoiceMailbox, cNormalQueue, cDiscardWhenSilent) {}

void CCVM::execute(AtStream& stream) { runQuery(stream, "+CCVM?", "+CCVM:", 0); }

void CCVM::parseLine(AtStream& stream) {
  int kind = 0;
  stream.skipBlanks(false);
  DecimalField(kind, 0).read(stream);
  if (!stream.tryChar(',')) return;
  StringBuffer number;
  QuotedString(number, false).read(stream);
  if (!stream.getResult().isOk() || number.getText() == nullptr || number.getText()[0] == 0) return;
  if (number_.getText() == nullptr || number_.getText()[0] == 0) number_.assign(number.getText());
}

void CCVM::complete() {
  if (result_.isOk() && number_.getText() != nullptr && number_.getText()[0] != 0) {
    if (MainPreferencesImpl* preferences = MainPreferencesImpl::get()) {
      preferences->setVoiceMailboxNumber(number_.getText());
      GSM::Preferences::endEdit();
    }
  }
  delete this;
}

}  // namespace AtCommands
