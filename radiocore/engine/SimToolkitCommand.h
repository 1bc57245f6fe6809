// A proactive command of the SIM toolkit, handed to the toolkit service.
//
// Seam: the proactive commands are not parsed yet; the record holds what a
// "+STUD:" notice carries (the type and up to two texts). The SIM toolkit's
// proactive commands replace it with the full record.
#pragma once

#include "StringBuffer.h"

class SimToolkitCommand {
 public:
  // The modem's proactive command type; 0xFF when missing.
  explicit SimToolkitCommand(int type = 0xFF) : type(type) {}
  virtual ~SimToolkitCommand() = default;

  int type;
  // The command's text, and the second text of a notice.
  StringBuffer text;
  StringBuffer defaultText;
};
