#include "ScriptedPort.h"

#include "AtStream.h"
#include "RawText.h"

void RecordingListener::dispatchUnsolicited(AtStream& stream, int keywordIndex) {
  StringBuffer rest;
  RawText(rest, "\r\n", false).read(stream);
  std::string bytes;
  for (const WCHAR* c = rest.getText(); c != nullptr && *c != 0; ++c) bytes += static_cast<char>(*c);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unsolicited.emplace_back(keywordIndex, bytes);
  }
  stream.clearLatch(AtStream::cLatchFinal);
}
