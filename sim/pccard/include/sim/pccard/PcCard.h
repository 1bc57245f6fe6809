#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/pccard/ConfigTableEntry.h"

namespace hdk::sim {

class Uart16550;

// The modem behind the card as the card's attribute memory reaches it: its
// reset input and the marker its firmware leaves after a crash.
class CardModem {
 public:
  virtual ~CardModem() = default;
  virtual void resetModem() = 0;
  virtual bool crashMarker() { return false; }
  virtual void clearCrashMarker() {}
};

// What a card is made of: its CIS, the function in its I/O space and how its
// attribute memory answers.
struct CardImage {
  std::vector<uint8_t> cis;
  Uart16550* function = nullptr;
  CardModem* modem = nullptr;
  enum class Attributes { Readable, AllZero, Faulting } attributes = Attributes::Readable;
};

// One PC Card: attribute memory (the CIS at even addresses, the configuration
// registers, the modem's crash marker and its reset port) and an I/O function
// decoded at the configured entry's range.
//
// Attribute map: CIS octet i at 2i up to 0x3FF; address 0 also shows the
// crash marker (0xAA) while it is set; configuration option register at 0x400
// and card configuration and status register at 0x402 (TPCC_RADR 0x400,
// TPCC_RMSK 3); the modem's reset port at 0x406 takes 0x55, 0xAB, 0xAA in a
// row. Odd and unused addresses read 0xFF; nothing else is writable.
class PcCard {
 public:
  explicit PcCard(CardImage image);
  ~PcCard();
  PcCard(const PcCard&) = delete;
  PcCard& operator=(const PcCard&) = delete;

  // The card's IREQ: its function's interrupt, driven while the card is
  // configured (a non-zero index in the configuration option register).
  // Called with the level on every change, with no lock of the card held.
  using InterruptOutput = std::function<void(bool asserted)>;
  void setInterruptOutput(InterruptOutput output);

  static constexpr uint32_t kConfigurationOption = 0x400;
  static constexpr uint32_t kConfigurationStatus = 0x402;
  static constexpr uint32_t kModemResetPort = 0x406;
  static constexpr uint8_t kCrashMarker = 0xAA;
  static constexpr uint8_t kResetSequence[3] = {0x55, 0xAB, 0xAA};

  // Nothing when the access faults (an unreadable card).
  std::optional<uint8_t> readAttribute(uint32_t address);
  bool writeAttribute(uint32_t address, uint8_t value);

  // Ports outside the configured range, or of an unconfigured card, read 0xFF.
  uint8_t readIo(uint32_t port);
  void writeIo(uint32_t port, uint8_t value);

  // The modem's crash marker, or one set here for a card tested alone. The
  // reset sequence clears both, since the modem then starts afresh.
  void setCrashMarker();
  bool crashMarkerSet();

  // Socket power: a card losing power forgets its configuration, and its
  // function starts from reset when power returns. The modem has its own supply.
  void powerOff();
  void powerOn();

  uint8_t configurationIndex() const;

 private:
  // The function's register for `port` under the current configuration.
  std::optional<unsigned> decode(uint32_t port) const;
  void functionInterrupt(bool asserted);
  // Tells the output of a change of IREQ; call with no lock held.
  void updateInterrupt();

  mutable std::mutex mutex_;
  const CardImage image_;
  std::vector<ConfigTableEntry> entries_;
  uint8_t cor_ = 0, ccsr_ = 0;
  bool crashMarker_ = false;
  size_t resetProgress_ = 0;
  bool functionInterrupt_ = false;
  bool reportedInterrupt_ = false;
  InterruptOutput interruptOutput_;
  // Serialises reports, so the output hears the levels in the order they took;
  // recursive, as an output that reads the function's registers may lower IREQ.
  std::recursive_mutex reportMutex_;
};

}  // namespace hdk::sim
