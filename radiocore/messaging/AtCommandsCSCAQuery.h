// Asks the modem for the SIM's service centre and the message storages'
// counts. The service centre goes to the main preferences; the counts of the
// third storage (where received messages go) reach the SMS service.
#pragma once

#include "Command.h"
#include "StringBuffer.h"

namespace AtCommands {

class CSCAQuery : public Command {
 public:
  static constexpr short kFunctionCode = 4103;

  CSCAQuery();
  void execute(AtStream& stream) override;
  void complete() override;

  const StringBuffer& getServiceCentre() const { return serviceCentre_; }
  int getUsed() const { return used_; }
  int getTotal() const { return total_; }

 private:
  StringBuffer serviceCentre_;
  int used_ = -1;
  int total_ = -1;
  GSM::Result centreResult_;
};

}  // namespace AtCommands
