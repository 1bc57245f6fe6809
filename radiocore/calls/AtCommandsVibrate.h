// The jacket's vibrator ("_QVDC" level, "_QIVC" run or stop). A positive
// value runs it at that level (10 to 90), repeating unless `once`; a negative
// value -(100 * b + a) sets level a, runs it briefly and leaves level b set;
// 0 stops it.
#pragma once

#include "Command.h"

namespace AtCommands {

class Vibrate : public Command {
 public:
  Vibrate(int value, bool once);
  void execute(AtStream& stream) override;
  void complete() override { delete this; }

 private:
  int32_t value_;
  bool once_;
};

}  // namespace AtCommands
