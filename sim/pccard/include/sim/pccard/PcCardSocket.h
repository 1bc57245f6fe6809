#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/pccard/PcCard.h"

namespace hdk::sim {

// Card Services event codes of the PC Card standard.
constexpr uint8_t CARD_REMOVAL = 0x05;
constexpr uint8_t PM_RESUME = 0x0B;
constexpr uint8_t PM_SUSPEND = 0x0C;
constexpr uint8_t CARD_INSERTION = 0x40;

// The handheld's single PC Card slot. Events go to the listener in the order
// the handheld's Card Services reports them:
//  - insertion: CARD_INSERTION;
//  - removal: CARD_REMOVAL, with card detect already off;
//  - suspend: PM_SUSPEND, then the slot's power goes off;
//  - resume: power returns and the card is probed again: CARD_REMOVAL (card
//    detect still on), CARD_INSERTION, then PM_RESUME last, so a client that
//    clears its "came back from a suspend" state on removal and insertion ends
//    with it set; a card pulled during the suspend gives CARD_REMOVAL with
//    card detect off and PM_RESUME only.
// Without a powered card every access fails, as a pulled card faults the bus.
class PcCardSocket {
 public:
  using EventListener = std::function<void(uint8_t event)>;

  void setEventListener(EventListener listener);
  // The IREQ line of the card in the slot (see PcCard::setInterruptOutput).
  using InterruptListener = std::function<void(bool asserted)>;
  void setInterruptListener(InterruptListener listener);

  // Inserting into an occupied slot first removes the card there.
  void insert(std::shared_ptr<PcCard> card);
  void remove();
  void suspend();
  void resume();

  bool cardDetected() const;
  bool powered() const;
  std::shared_ptr<PcCard> card() const;

  std::optional<uint8_t> readAttribute(uint32_t address) const;
  bool writeAttribute(uint32_t address, uint8_t value);
  std::optional<uint8_t> readIo(uint32_t port) const;
  bool writeIo(uint32_t port, uint8_t value);

  // The 512 CIS octets from the even attribute addresses, as a tuple walk
  // reads them; nothing when the attribute memory cannot be read.
  std::optional<std::vector<uint8_t>> readCis() const;

 private:
  std::shared_ptr<PcCard> poweredCard() const;
  static void switchPower(const std::shared_ptr<PcCard>& off, const std::shared_ptr<PcCard>& on);
  void deliver();
  void wireInterrupt(const std::shared_ptr<PcCard>& card);

  mutable std::mutex mutex_;
  std::shared_ptr<PcCard> card_;
  bool suspended_ = false;
  bool detectedAtSuspend_ = false;
  std::deque<uint8_t> events_;
  EventListener listener_;
  InterruptListener interruptListener_;
  bool delivering_ = false;
};

}  // namespace hdk::sim
