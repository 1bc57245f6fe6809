/*
 * Asks the stream for its position at construction and again at destruction unless commit came
 * first; if the first request fails, the second is not made.
 */
#include "StreamPosSaver.h"

#include "DbLog.h"

namespace RecordDb {

StreamPosSaver::StreamPosSaver(Stream& stream) : stream_(stream) { active_ = stream_.getPosition(position_).isOk(); }

StreamPosSaver::~StreamPosSaver() {
  if (!active_) return;
  uint32_t now = 0;
  const DbStatus status = stream_.getPosition(now);
  if (status.isError()) {
    dbLog("Transaction error - the DB state is probably inconsistent (StreamPosSaver::~StreamPosSaver).",
          status.text());
  }
}

}  // namespace RecordDb
