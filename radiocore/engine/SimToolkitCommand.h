// A proactive command read from a "+STUD:" notice, handed to the SIM toolkit
// service.
//
// Seam: the proactive commands are not read yet, so the record holds nothing.
// The SIM toolkit's proactive commands replace it.
#pragma once

class SimToolkitCommand {
 public:
  virtual ~SimToolkitCommand() = default;
};
