// The audio side of a call: speaker volume ("+CLVL"), microphone mute
// ("+CMUT") and DTMF tones ("+VTS").
#pragma once

#include "Command.h"

namespace AtCommands {

class CLVL : public Command {
 public:
  explicit CLVL(int volume);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  int32_t volume_;
};

class CMUT : public Command {
 public:
  explicit CMUT(bool on);
  void execute(AtStream& stream) override;
  void complete() override;

 private:
  bool on_;
};

class VTS : public Command {
 public:
  explicit VTS(WCHAR tone);
  void execute(AtStream& stream) override;
  void complete() override { delete this; }

 private:
  WCHAR tone_;
};

}  // namespace AtCommands
