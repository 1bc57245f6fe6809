// The driver's Card Services client: registers for the jacket's card, maps
// and configures its UART, serves its interrupt, reads its attribute memory
// (identity, crash marker, modem reset) and turns card events (insertion,
// removal, resume) into the multiplexer's state changes.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CardIdentity.h"
#include "CardServices.h"
#include "MuxEnvironment.h"
#include "TraceLog.h"
#include "UartCard.h"

namespace chanmux {

class PcCardClient final : public UartCard {
 public:
  static constexpr uint32_t kGotSocketWaitMs = 10000;
  static constexpr int kConfigurationAttempts = 11;
  static constexpr uint32_t kConfigurationRetryMs = 300;
  static constexpr uint32_t kAttributeWindowSize = 2048;
  static constexpr uint32_t kModemResetPort = 0x406;
  static constexpr uint32_t kConfigurationStatus = 0x402;

  struct Events {
    // The card went (stillDetected: a resume's re-probe, the card is there).
    std::function<void(bool stillDetected)> removed;
    // A later insertion of the jacket: re-synchronise.
    std::function<void()> inserted;
    // Another maker's card replaced the jacket.
    std::function<void()> foreignCard;
  };

  // `deviceId` is the jacket's PnP identity from the driver key.
  PcCardClient(CardServices services, MuxEnvironment& environment, TraceLog& trace, std::u16string deviceId);
  ~PcCardClient() override;
  PcCardClient(const PcCardClient&) = delete;
  PcCardClient& operator=(const PcCardClient&) = delete;

  void setEvents(Events events);

  // UartCard.
  bool configure() override;
  bool restartConfiguration() override;
  void deregister() override;
  PUCHAR ioBase() const override { return ioBase_; }
  uint32_t granularity() const override { return granularity_; }
  bool requestInterrupt(std::function<void()> handler) override;
  void releaseInterrupt() override;
  bool cardRemoved() const override { return cardRemoved_; }
  bool resumed() const override { return resumed_; }
  void resetModem() override;

  // Probes the slot again (ReinitPCMCIACard).
  void reinit();
  std::optional<uint8_t> readAttribute(uint32_t offset);
  bool writeAttribute(uint32_t offset, uint8_t value);
  CardIdentity checkIdentity();

 private:
  static STATUS callBack(CARD_EVENT event, CARD_SOCKET_HANDLE socket, PCARD_EVENT_PARMS parms);
  static void interrupt(DWORD_PTR context);
  void onRemoval(CARD_SOCKET_HANDLE socket);
  void onInsertion(CARD_SOCKET_HANDLE socket, const WCHAR* pnpId);
  void accept(CARD_SOCKET_HANDLE socket);
  bool findUartRange(uint8_t& index, uint32_t& base, uint32_t& length);
  PUCHAR attributeWindow();
  CARD_CONFIG_INFO configuration() const;

  CardServices services_;
  MuxEnvironment& environment_;
  TraceLog& trace_;
  const std::u16string deviceId_;
  Events events_;
  std::mutex eventsMutex_;

  std::atomic<CARD_CLIENT_HANDLE> client_{nullptr};
  CARD_SOCKET_HANDLE socket_{0, 0};
  std::unique_ptr<MuxSignal> gotSocket_;
  std::atomic<bool> configuring_{false};
  CARD_WINDOW_HANDLE ioWindow_ = nullptr;
  PUCHAR ioBase_ = nullptr;
  uint32_t granularity_ = 1;
  uint8_t configurationIndex_ = 0;
  std::mutex attributeMutex_;
  CARD_WINDOW_HANDLE attributeWindow_ = nullptr;
  PUCHAR attributeBase_ = nullptr;
  uint32_t attributeGranularity_ = 1;
  std::function<void()> handler_;
  std::atomic<bool> cardRemoved_{true};
  std::atomic<bool> resumed_{false};
  // Between a suspend and its resume an insertion is the card probed again:
  // re-synchronisation waits for the resume, so that it knows the modem kept
  // its state.
  std::atomic<bool> suspended_{false};
  std::atomic<bool> insertedWhileSuspended_{false};
};

}  // namespace chanmux
