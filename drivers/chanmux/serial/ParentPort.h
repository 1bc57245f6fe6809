// The multiplexer's parent port as a whole: the UART and serial layers on
// the card, the line the multiplexer reads and writes, the card's events as
// they change the multiplexer's state, and the parent-port monitor that
// re-synchronises with the modem after every insertion of the card.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "MPXHead.h"
#include "ParentPortLine.h"
#include "ResyncPort.h"
#include "Resynchronisation.h"
#include "SerialHead.h"
#include "UartCard.h"

namespace chanmux {

class ParentPort final : public ResyncPort {
 public:
  struct Hooks {
    // Octet 0 of the card's attribute memory; nothing when unreadable.
    std::function<std::optional<uint8_t>()> readCrashMarker;
    // The card was pulled: every wait on MPX1: ends except the unsolicited
    // channel's, which goes on until the device is back.
    std::function<void()> removalNotice;
    // The modem is usable again: waiters for EV_EVENT1 are told.
    std::function<void()> deviceBack;
  };

  ParentPort(UartCard& card, MuxEnvironment& environment, TraceLog& trace, HWHead::Settings settings, Hooks hooks);
  ~ParentPort() override;
  ParentPort(const ParentPort&) = delete;
  ParentPort& operator=(const ParentPort&) = delete;

  // Starts the card and its UART; then the line can be opened.
  bool init();
  ParentPortLine& line() { return *line_; }
  SerialHead& serial() { return *serial_; }

  // The monitor thread runs re-synchronisation on `head` after insertions.
  bool startMonitor(MPXHead& head);
  void stopMonitor();

  // The card layer's events.
  void cardRemoved(bool stillDetected);
  void cardInserted();

  // ResyncPort.
  void closeParentPort() override;
  bool openParentPort() override;
  void raiseDtrAndRts() override;
  std::optional<uint8_t> crashMarker() override;
  uint8_t modemStatusRegister() override;
  void setReadTotalConstant(uint32_t ms) override;
  bool cardRemoved() override;
  bool resumed() override;
  void deviceBack() override;

 private:
  void monitor();

  UartCard& card_;
  MuxEnvironment& environment_;
  TraceLog& trace_;
  const HWHead::Settings settings_;
  Hooks hooks_;
  std::unique_ptr<SerialHead> serial_;
  std::unique_ptr<ParentPortLine> line_;
  std::unique_ptr<MuxSignal> insertion_;  // manual reset: the monitored-insertion event
  MPXHead* head_ = nullptr;
  std::unique_ptr<Resynchronisation> resync_;
  std::atomic<bool> stopping_{false};
  std::thread monitor_;
};

}  // namespace chanmux
