// A short message the modem delivered directly ("+CMT:"). The constructor,
// on the thread that reads unsolicited results, reads the header and the text
// from the stream and stores the message in the inbox at once; the dispatch,
// on the user-interface thread, opens the new-message notification and plays
// the new-message sound.
#pragma once

#include <cstdint>

#include "Event.h"

class AtStream;

class NewMessageEvent : public Event {
 public:
  // The stream is positioned after "+CMT:".
  explicit NewMessageEvent(AtStream& stream);

  void dispatch() override;

  // The inbox id of the stored message; 0 when the line could not be read.
  int32_t getMessageId() const { return messageId_; }

 private:
  int32_t messageId_ = 0;
};
