// The configuration sent when the SIM is ready: registration reports, caller
// identification, message indications, the vendor's reports, the SIM toolkit
// profile, then the band, GPRS class, registrations and the subscriber
// identity read back.
#pragma once

#include <cstdint>

#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class Configuration : public Command {
 public:
  Configuration();
  void execute(AtStream& stream) override;
  void complete() override;
  // The device waits in its ready status until the configuration ends: a
  // silent modem or a recovery's flush must reach it as a failure.
  void discard() override { completeDiscarded(); }

  // 1 "A" to 4 "CC"; 0 for another class.
  static int gprsClassOf(const WCHAR* name);

 private:
  void readSettings(AtStream& stream);

  int bandMode_ = 0;
  int gprsClass_ = 0;
  int smsService_ = -1;
  int gsmRegistration_ = 4;
  int gprsRegistration_ = 4;
  // The registration reports read before the reports were switched on.
  uint32_t gsmReportsBefore_ = 0;
  uint32_t gprsReportsBefore_ = 0;
  StringBuffer imsi_;
};

}  // namespace AtCommands
