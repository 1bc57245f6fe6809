// The operator's name the modem reports ("_QPON:"): its constructor reads the
// rest of the line.
//
// Seam: the start-up and status commands do not exist yet, so the
// constructor reads nothing and the dispatch does nothing. The start-up,
// configuration and status commands replace it.
#pragma once

#include "Event.h"

class AtStream;

class OperatorNameEvent : public Event {
 public:
  explicit OperatorNameEvent(AtStream& stream);

  void dispatch() override;
};
