/*
 * Builds the send command from the stored message and submits it once the lock is released.
 */
#include "MessageSend.h"

#include <memory>
#include <mutex>
#include <new>

#include "AtCommandsCMGS.h"
#include "MessageBoxes.h"

GSM::Result submitMessageSend(int32_t messageId) {
  std::unique_ptr<AtCommands::CMGS> send;
  {
    // getById returns a shared object; the lock keeps other threads from refilling it until the
    // command is built.
    std::lock_guard<std::recursive_mutex> guard(GSM::MessageContainer::lock());
    GSM::Message* message = MessageBoxes::outbox().getById(messageId);
    if (message == nullptr) {
      return GSM::Result(AtCommands::CMGS::kFunctionCode, GSM::MessageContainer::kMessageGone, GSM::Result::cStringId);
    }
    send.reset(new (std::nothrow) AtCommands::CMGS(*message));
  }
  return Command::submit(send.release());
}
