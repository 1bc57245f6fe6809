#include "sim/pccard/PcCard.h"

#include "sim/pccard/Cis.h"
#include "sim/pccard/CisReader.h"
#include "sim/uart/Uart16550.h"

namespace hdk::sim {

using namespace cis;

namespace {
constexpr uint32_t kCisEnd = 0x400;
constexpr uint8_t kUndriven = 0xFF;
}  // namespace

PcCard::PcCard(CardImage image) : image_(std::move(image)) {
  for (const Tuple& tuple : CisReader(image_.cis).all(CISTPL_CFTABLE_ENTRY)) {
    if (auto entry = parseConfigTableEntry(tuple.data)) entries_.push_back(*entry);
  }
  if (image_.function) image_.function->setInterruptLine([this](bool asserted) { functionInterrupt(asserted); });
}

PcCard::~PcCard() {
  if (image_.function) image_.function->setInterruptLine(nullptr);
}

void PcCard::setInterruptOutput(InterruptOutput output) {
  std::lock_guard report(reportMutex_);
  std::lock_guard lock(mutex_);
  interruptOutput_ = std::move(output);
  reportedInterrupt_ = false;
}

void PcCard::functionInterrupt(bool asserted) {
  {
    std::lock_guard lock(mutex_);
    functionInterrupt_ = asserted;
  }
  updateInterrupt();
}

void PcCard::updateInterrupt() {
  std::lock_guard report(reportMutex_);
  InterruptOutput output;
  bool level;
  {
    std::lock_guard lock(mutex_);
    level = functionInterrupt_ && (cor_ & COR_INDEX_MASK) != 0;
    if (level == reportedInterrupt_ || !interruptOutput_) return;
    reportedInterrupt_ = level;
    output = interruptOutput_;
  }
  output(level);
}

std::optional<uint8_t> PcCard::readAttribute(uint32_t address) {
  switch (image_.attributes) {
    case CardImage::Attributes::Faulting: return std::nullopt;
    case CardImage::Attributes::AllZero: return 0;
    case CardImage::Attributes::Readable: break;
  }
  if (address == 0 && crashMarkerSet()) return kCrashMarker;
  std::lock_guard lock(mutex_);
  if (address < kCisEnd) {
    size_t octet = address / 2;
    return (address % 2 == 0 && octet < image_.cis.size()) ? image_.cis[octet] : kUndriven;
  }
  if (address == kConfigurationOption) return cor_;
  if (address == kConfigurationStatus) return ccsr_;
  return kUndriven;
}

bool PcCard::writeAttribute(uint32_t address, uint8_t value) {
  bool resetModem = false, resetUart = false;
  {
    std::lock_guard lock(mutex_);
    if (image_.attributes == CardImage::Attributes::Faulting) return false;
    if (image_.attributes == CardImage::Attributes::AllZero) return true;  // a flat card takes nothing
    if (address == kConfigurationOption) {
      // SRESET holds the function in reset and leaves it unconfigured.
      resetUart = value & COR_SRESET;
      cor_ = resetUart ? value & COR_SRESET : value;
    } else if (address == kConfigurationStatus) {
      ccsr_ = value;
    } else if (address == kModemResetPort) {
      // The sequence must come in a row; any other octet starts it over.
      if (value == kResetSequence[resetProgress_]) {
        ++resetProgress_;
      } else {
        resetProgress_ = value == kResetSequence[0] ? 1 : 0;
      }
      if (resetProgress_ == std::size(kResetSequence)) {
        resetProgress_ = 0;
        crashMarker_ = false;
        resetModem = true;
      }
    }
  }
  // Outside the lock: either may call back into the card.
  if (resetUart && image_.function) image_.function->masterReset();
  updateInterrupt();
  if (resetModem && image_.modem) {
    image_.modem->clearCrashMarker();
    image_.modem->resetModem();
  }
  return true;
}

std::optional<unsigned> PcCard::decode(uint32_t port) const {
  uint8_t index = cor_ & COR_INDEX_MASK;
  if (index == 0 || !image_.function) return std::nullopt;
  for (const ConfigTableEntry& entry : entries_) {
    if (entry.index != index || !entry.hasIo) continue;
    if (entry.ioRanges.empty()) {
      // No ranges: the card decodes the low address lines anywhere the host puts it.
      uint32_t span = 1u << entry.ioAddressLines;
      return (port & (span - 1)) < 8 ? std::optional<unsigned>(port & 7) : std::nullopt;
    }
    for (const IoRange& range : entry.ioRanges) {
      if (port >= range.base && port <= range.base + range.lengthField && port - range.base < 8)
        return port - range.base;
    }
  }
  return std::nullopt;
}

uint8_t PcCard::readIo(uint32_t port) {
  std::optional<unsigned> offset;
  {
    std::lock_guard lock(mutex_);
    offset = decode(port);
  }
  return offset ? image_.function->read(*offset) : kUndriven;
}

void PcCard::writeIo(uint32_t port, uint8_t value) {
  std::optional<unsigned> offset;
  {
    std::lock_guard lock(mutex_);
    offset = decode(port);
  }
  if (offset) image_.function->write(*offset, value);
}

void PcCard::setCrashMarker() {
  std::lock_guard lock(mutex_);
  crashMarker_ = true;
}

bool PcCard::crashMarkerSet() {
  {
    std::lock_guard lock(mutex_);
    if (crashMarker_) return true;
  }
  // Asked with the card unlocked: the modem may be busy calling back into the slot.
  return image_.modem && image_.modem->crashMarker();
}

void PcCard::powerOff() {
  {
    std::lock_guard lock(mutex_);
    cor_ = ccsr_ = 0;
    resetProgress_ = 0;
  }
  updateInterrupt();
}

void PcCard::powerOn() {
  if (image_.function) image_.function->masterReset();
}

uint8_t PcCard::configurationIndex() const {
  std::lock_guard lock(mutex_);
  return cor_ & COR_INDEX_MASK;
}

}  // namespace hdk::sim
