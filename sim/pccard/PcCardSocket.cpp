#include "sim/pccard/PcCardSocket.h"

namespace hdk::sim {

namespace {
// The CIS lives in the first 1 KB of attribute memory, one octet per even address.
constexpr uint32_t kCisOctets = 0x200;
}  // namespace

void PcCardSocket::setEventListener(EventListener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void PcCardSocket::setInterruptListener(InterruptListener listener) {
  {
    std::lock_guard lock(mutex_);
    interruptListener_ = std::move(listener);
  }
  if (auto inSlot = card()) wireInterrupt(inSlot);
}

void PcCardSocket::wireInterrupt(const std::shared_ptr<PcCard>& card) {
  card->setInterruptOutput([this](bool asserted) {
    InterruptListener listener;
    {
      std::lock_guard lock(mutex_);
      listener = interruptListener_;
    }
    if (listener) listener(asserted);
  });
}

void PcCardSocket::insert(std::shared_ptr<PcCard> card) {
  std::shared_ptr<PcCard> unpowered, powered, removed;
  if (card) wireInterrupt(card);
  {
    std::lock_guard lock(mutex_);
    if (card_) {
      if (!suspended_) {
        unpowered = card_;
        events_.push_back(CARD_REMOVAL);
      }
      removed = std::move(card_);
    }
    card_ = std::move(card);
    if (!suspended_ && card_) {
      powered = card_;
      events_.push_back(CARD_INSERTION);
    }
  }
  switchPower(unpowered, powered);
  if (removed) removed->setInterruptOutput(nullptr);
  deliver();
}

void PcCardSocket::remove() {
  std::shared_ptr<PcCard> unpowered, removed;
  {
    std::lock_guard lock(mutex_);
    if (!card_) return;
    if (!suspended_) {
      unpowered = card_;
      events_.push_back(CARD_REMOVAL);
    }
    removed = std::move(card_);
  }
  switchPower(unpowered, nullptr);
  removed->setInterruptOutput(nullptr);
  deliver();
}

void PcCardSocket::suspend() {
  std::shared_ptr<PcCard> unpowered;
  {
    std::lock_guard lock(mutex_);
    if (suspended_) return;
    events_.push_back(PM_SUSPEND);
    suspended_ = true;
    detectedAtSuspend_ = card_ != nullptr;
    unpowered = card_;
  }
  switchPower(unpowered, nullptr);
  deliver();
}

void PcCardSocket::resume() {
  std::shared_ptr<PcCard> powered;
  {
    std::lock_guard lock(mutex_);
    if (!suspended_) return;
    suspended_ = false;
    powered = card_;
    if (detectedAtSuspend_ || card_) events_.push_back(CARD_REMOVAL);
    if (card_) events_.push_back(CARD_INSERTION);
    events_.push_back(PM_RESUME);
  }
  switchPower(nullptr, powered);
  deliver();
}

// Outside the lock: a card's UART resets on power and may call its interrupt
// routine, which reads the slot again.
void PcCardSocket::switchPower(const std::shared_ptr<PcCard>& off, const std::shared_ptr<PcCard>& on) {
  if (off) off->powerOff();
  if (on) on->powerOn();
}

bool PcCardSocket::cardDetected() const {
  std::lock_guard lock(mutex_);
  return card_ != nullptr;
}

bool PcCardSocket::powered() const {
  std::lock_guard lock(mutex_);
  return card_ && !suspended_;
}

std::shared_ptr<PcCard> PcCardSocket::card() const {
  std::lock_guard lock(mutex_);
  return card_;
}

std::shared_ptr<PcCard> PcCardSocket::poweredCard() const {
  std::lock_guard lock(mutex_);
  return suspended_ ? nullptr : card_;
}

std::optional<uint8_t> PcCardSocket::readAttribute(uint32_t address) const {
  auto card = poweredCard();
  if (!card) return std::nullopt;
  return card->readAttribute(address);
}

bool PcCardSocket::writeAttribute(uint32_t address, uint8_t value) {
  auto card = poweredCard();
  return card && card->writeAttribute(address, value);
}

std::optional<uint8_t> PcCardSocket::readIo(uint32_t port) const {
  auto card = poweredCard();
  if (!card) return std::nullopt;
  return card->readIo(port);
}

bool PcCardSocket::writeIo(uint32_t port, uint8_t value) {
  auto card = poweredCard();
  if (!card) return false;
  card->writeIo(port, value);
  return true;
}

std::optional<std::vector<uint8_t>> PcCardSocket::readCis() const {
  auto card = poweredCard();
  if (!card) return std::nullopt;
  std::vector<uint8_t> cis;
  cis.reserve(kCisOctets);
  for (uint32_t octet = 0; octet < kCisOctets; ++octet) {
    auto value = card->readAttribute(2 * octet);
    if (!value) return std::nullopt;
    cis.push_back(*value);
  }
  return cis;
}

// Events reach the listener with no lock held and in order, so a listener may
// use the slot at once. One thread delivers at a time; an event raised
// meanwhile (also from inside the listener) is handed on after the current one.
void PcCardSocket::deliver() {
  {
    std::lock_guard lock(mutex_);
    if (delivering_) return;
    delivering_ = true;
  }
  for (;;) {
    uint8_t event;
    EventListener listener;
    {
      std::lock_guard lock(mutex_);
      if (events_.empty()) {
        delivering_ = false;
        return;
      }
      event = events_.front();
      events_.pop_front();
      listener = listener_;
    }
    if (listener) listener(event);
  }
}

}  // namespace hdk::sim
