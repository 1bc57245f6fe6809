// The frequency band: the vendor command "AT_QSBM=<band>" (1 900 MHz,
// 2 1800 MHz, 3 1900 MHz, 4 900/1800 MHz, 5 900/1900 MHz). The outcome goes to
// the device's band-mode result.
#pragma once

#include <cstdint>

#include "Command.h"

namespace AtCommands {

class SBM : public Command {
 public:
  explicit SBM(int32_t band);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  int32_t band_;
};

}  // namespace AtCommands
