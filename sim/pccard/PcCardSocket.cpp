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

void PcCardSocket::insert(std::shared_ptr<PcCard> card) {
  {
    std::lock_guard lock(mutex_);
    if (card_) {
      if (!suspended_) card_->powerOff();
      card_.reset();
      if (!suspended_) events_.push_back(CARD_REMOVAL);
    }
    card_ = std::move(card);
    if (!suspended_ && card_) {
      card_->powerOn();
      events_.push_back(CARD_INSERTION);
    }
  }
  deliver();
}

void PcCardSocket::remove() {
  {
    std::lock_guard lock(mutex_);
    if (!card_) return;
    card_->powerOff();
    card_.reset();
    if (!suspended_) events_.push_back(CARD_REMOVAL);
  }
  deliver();
}

void PcCardSocket::suspend() {
  {
    std::lock_guard lock(mutex_);
    if (suspended_) return;
    events_.push_back(PM_SUSPEND);
    suspended_ = true;
    detectedAtSuspend_ = card_ != nullptr;
    if (card_) card_->powerOff();
  }
  deliver();
}

void PcCardSocket::resume() {
  {
    std::lock_guard lock(mutex_);
    if (!suspended_) return;
    suspended_ = false;
    if (card_) card_->powerOn();
    if (detectedAtSuspend_ || card_) events_.push_back(CARD_REMOVAL);
    events_.push_back(PM_RESUME);
    if (card_) events_.push_back(CARD_INSERTION);
  }
  deliver();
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
// read the card at once; one raised from inside the listener follows after it.
void PcCardSocket::deliver() {
  if (deliveringThread_.load() == std::this_thread::get_id()) return;
  std::lock_guard delivering(deliverMutex_);
  deliveringThread_ = std::this_thread::get_id();
  for (;;) {
    uint8_t event;
    EventListener listener;
    {
      std::lock_guard lock(mutex_);
      if (events_.empty()) break;
      event = events_.front();
      events_.pop_front();
      listener = listener_;
    }
    if (listener) listener(event);
  }
  deliveringThread_ = std::thread::id{};
}

}  // namespace hdk::sim
