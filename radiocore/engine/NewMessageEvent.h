// A short message the modem delivered directly ("+CMT:"): its constructor
// reads the header and the text from the stream and stores the message.
//
// Seam: the message classes and the inbox do not exist yet, so the
// constructor reads nothing (the reader skips the lines) and the dispatch
// does nothing. The SMS reception replaces it.
#pragma once

#include "Event.h"

class AtStream;

class NewMessageEvent : public Event {
 public:
  explicit NewMessageEvent(AtStream& stream);

  void dispatch() override;
};
