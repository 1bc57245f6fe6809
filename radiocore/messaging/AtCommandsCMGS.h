// Sends one outbox message in text mode: the service centre and the sending
// options first, then each page to each recipient after the modem's "> "
// prompt, ended by Ctrl-Z. The first failing page stops the whole message.
// Completion marks the message sent (8) or failed (9) and opens the SMS
// module's sending completion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Command.h"

namespace GSM {
class Message;
}

namespace AtCommands {

class CMGS : public Command {
 public:
  static constexpr short kFunctionCode = 4134;  // "Cannot send your message"
  // How long the network's answer to a page is awaited after Ctrl-Z.
  static constexpr int kSendTimeoutSeconds = 30;
  // The pause after each page, before its end is sent.
  static constexpr int kPagePauseMs = 200;
  // A SIM given its PIN a moment ago answers "SIM busy" while it reads its
  // files; the centre is offered again this often, this many times.
  static constexpr int kSimBusyPauseMs = 1000;
  static constexpr int kSimBusyTries = 30;

  explicit CMGS(GSM::Message& message);

  void execute(AtStream& stream) override;
  void complete() override;

  const std::vector<std::string>& getRecipients() const { return recipients_; }
  int getPagesSent() const { return pagesSent_; }

 private:
  // False when the page failed; the modem is then out of its text entry.
  bool sendPage(AtStream& stream, int recipient, const std::string& number, int page, int pages, const char* prefix,
                const uint8_t* codes, int length);
  bool awaitPrompt(AtStream& stream);
  // The service centre set on the modem; false when the modem refused it.
  bool setServiceCentre(AtStream& stream);
  void leaveTextEntry(AtStream& stream);

  std::string serviceCentre_;
  std::u16string text_;
  int32_t messageId_;
  int validityPeriod_;
  bool useSameServiceCentre_;
  bool requestStatusReport_;
  std::vector<std::string> recipients_;
  int pagesSent_ = 0;
};

}  // namespace AtCommands
