/*
 * Runs two queries in one command, the service centre and then the message storages, and keeps the
 * first one's outcome apart so that each is reported by itself. Execution fills the fields from
 * the answers; completion passes them on and then deletes the command.
 */
#include "AtCommandsCSCAQuery.h"

#include "AtResponse.h"
#include "AtStream.h"
#include "DecimalField.h"
#include "MainPreferencesImpl.h"
#include "QuotedString.h"
#include "SmsImpl.h"

namespace AtCommands {
namespace {

constexpr int kStorages = 3;

}  // namespace

CSCAQuery::CSCAQuery() : Command(kFunctionCode, cNormalQueue, cDiscardWhenSilent) {}

void CSCAQuery::execute(AtStream& stream) {
  stream.writeText("AT+CSCA?").applyManipulator(AtStream::cEndLine);
  AtResponse centre("+CSCA:", true);
  stream.expect(centre);
  if (centre.prefixMatcher().isMatched()) {
    stream.skipBlanks(false);
    QuotedString(serviceCentre_, false).read(stream);
    stream.finishResponse(AtStream::cSkipLine);
    stream.finishResponse(AtStream::cAwaitFinalResult);
  }
  // Copied before the second query starts, because completion judges the centre by this result and
  // the storage counts by the command's own.
  centreResult_ = stream.getResult();
  // The storages are asked for whatever the centre's answer was.
  stream.clearLatch(AtStream::cLatchFinal);

  stream.writeText("AT+CPMS?").applyManipulator(AtStream::cEndLine);
  AtResponse storages("+CPMS:", true);
  stream.expect(storages);
  if (!storages.prefixMatcher().isMatched()) return;
  StringBuffer name;
  // An answer of "SM",1,10,"SM",1,10,"SM",4,20 leaves 4 in used_ and 20 in total_.
  for (int i = 0; i < kStorages; ++i) {
    // Each storage overwrites the counts: the third one's remain.
    stream.skipBlanks(false);
    QuotedString(name, false).read(stream);
    stream.expectChar(',');
    DecimalField(used_, -1).read(stream);
    stream.expectChar(',');
    DecimalField(total_, -1).read(stream);
    // A comma separates one storage from the next, but none is expected after the third total.
    if (i + 1 < kStorages) stream.expectChar(',');
  }
  stream.finishResponse(AtStream::cSkipLine);
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

void CSCAQuery::complete() {
  if (MainPreferencesImpl* preferences = MainPreferencesImpl::get()) {
    if (centreResult_.isOk()) {
      preferences->setSimServiceCentre(serviceCentre_.getText());
    } else {
      preferences->setSimServiceCentreState(MainPreferencesImpl::cSimCentreQueryFailed);
    }
  }
  if (result_.isOk()) SmsImpl::get().reportSimStorage(used_, total_);
  delete this;
}

}  // namespace AtCommands
