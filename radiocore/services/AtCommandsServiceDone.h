// Queued behind the command of a typed service string, it writes nothing:
// its completion ends the service (the dialogue goes idle and the handlers
// learn the service completed). It carries the outcome the stream was left
// with, that of the service's command.
#pragma once

#include "Command.h"

namespace AtCommands {

class ServiceDone : public Command {
 public:
  // On the queue of the service's command, so that it cannot overtake it.
  explicit ServiceDone(int32_t queueChoice);

  void execute(AtStream& stream) override;
  void complete() override;
};

}  // namespace AtCommands
