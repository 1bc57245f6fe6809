#include "modem/BootLoader.h"

namespace hdk::sim {
namespace {

constexpr uint8_t kWakeUp = 'E', kReady = 'C';
constexpr uint8_t kAck = 0x06, kEraseDone = 0x10, kAccepted = 0x02, kSendAgain = 0x03, kEraseFailure = 0x0E;
constexpr uint8_t kErase = 0x00, kBlock = 0x01, kEnd = 0x08;
constexpr uint32_t kLongestPreloader = 1u << 20;

// Octets at another rate than the listener's arrive as something else.
uint8_t heard(uint8_t byte, uint32_t hostRate, uint32_t listening) {
  if (hostRate == 0 || listening == 0) return byte;
  uint32_t high = hostRate > listening ? hostRate : listening, low = hostRate > listening ? listening : hostRate;
  if ((high - low) * 100 <= low * 3) return byte;
  return uint8_t((byte << 3 | byte >> 5) ^ 0xA5);
}

uint16_t wordSum(const uint8_t* data, std::size_t size) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += uint32_t(data[i]) | uint32_t(data[i + 1]) << 8;
  return uint16_t(sum);
}

}  // namespace

void BootLoader::reset(Milliseconds now) {
  ++resets_;
  stage_ = Stage::Listening;
  deadline_ = now + timings_.wakeWindow;
  headerAt_ = 0;
  lengthBytes_.clear();
  preloader_.clear();
  frame_.clear();
  erased_ = false;
}

std::optional<uint32_t> BootLoader::lineRate() const {
  switch (stage_) {
    case Stage::Firmware: return std::nullopt;
    case Stage::Listening:
    case Stage::Download: return kBootRate;
    default: return kPreloaderRate;
  }
}

void BootLoader::send(uint8_t byte) {
  if (output_) output_(byte, lineRate().value_or(0));
}

void BootLoader::endListening() { stage_ = intact_ && !faults_.silent ? Stage::Firmware : Stage::Lost; }

bool BootLoader::take(uint8_t byte, uint32_t hostRate, Milliseconds now) {
  poll(now);
  if (stage_ == Stage::Firmware) return false;
  hostBytes_.push_back({byte, hostRate});
  if (stage_ == Stage::Lost || stage_ == Stage::Finished || faults_.silent) return true;
  auto rate = lineRate().value_or(0);
  uint8_t octet = heard(byte, hostRate, rate);
  switch (stage_) {
    case Stage::Listening:
      if (octet != kWakeUp) {
        // Any other byte wakes the firmware instead, when there is one.
        if (!intact_) return true;
        endListening();
        return false;
      }
      if (faults_.echoes > 0) {
        --faults_.echoes;
        send(kWakeUp);
        return true;
      }
      send(kReady);
      stage_ = Stage::Download;
      return true;
    case Stage::Download:
      if (headerAt_ < sizeof kHeader) {
        // Wake-up bytes still on their way when 'C' went out are no header.
        if (headerAt_ == 0 && octet == kWakeUp) return true;
        if (octet != kHeader[headerAt_++]) stage_ = Stage::Lost;
        return true;
      }
      if (lengthBytes_.size() < 4) {
        lengthBytes_.push_back(octet);
        if (lengthBytes_.size() == 4) {
          length_ = uint32_t(lengthBytes_[0]) << 24 | uint32_t(lengthBytes_[1]) << 16 |
                    uint32_t(lengthBytes_[2]) << 8 | lengthBytes_[3];
          if (length_ == 0 || length_ > kLongestPreloader) stage_ = Stage::Lost;
        }
        return true;
      }
      preloader_.push_back(octet);
      if (preloader_.size() == length_) {
        lastPreloader_ = preloader_;
        auto chip = preloaderChipType(preloader_);
        if (!chip) {
          stage_ = Stage::Lost;  // the boot ROM jumps into something that is no preloader
        } else {
          chipType_ = *chip;
          stage_ = Stage::Starting;
          deadline_ = now + timings_.preloaderStart;
        }
      }
      return true;
    default:
      takePreloaderByte(octet, now);
      return true;
  }
}

void BootLoader::takePreloaderByte(uint8_t byte, Milliseconds now) {
  switch (stage_) {
    case Stage::Preloader:
      if (byte == kErase) {
        stage_ = Stage::Erasing;
        deadline_ = now + timings_.eraseTime;
      } else if (byte == kBlock) {
        stage_ = Stage::Frame;
        frame_.assign(1, byte);
      } else if (byte == kEnd) {
        stage_ = Stage::Finished;
        if (erased_) {
          identity_ = firmwareIdentity(flash_);
          intact_ = identity_.has_value();
          if (intact_ && flashed_) flashed_(flash_);
        }
      }
      return;  // other bytes (a garbled or stray octet) are no command
    case Stage::Frame:
      frame_.push_back(byte);
      if (frame_.size() == kFrameSize) {
        stage_ = Stage::Preloader;
        judgeFrame();
      }
      return;
    default: return;  // starting or erasing: the preloader does not listen
  }
}

void BootLoader::judgeFrame() {
  const int number = blocksAccepted_ + 1;
  auto scripted = faults_.blockReplies.find(number);
  if (scripted != faults_.blockReplies.end() && !scripted->second.empty()) {
    uint8_t reply = scripted->second.front();
    scripted->second.pop_front();
    if (reply != kAccepted) {
      send(reply);
      return;
    }
  }
  const uint8_t* data = frame_.data() + 2;
  uint16_t sum = uint16_t(frame_[kFrameSize - 2] | frame_[kFrameSize - 1] << 8);
  if (frame_[1] != 0 || sum != wordSum(data, kBlockData)) {
    send(kSendAgain);
    return;
  }
  if (!erased_) {
    send(kEraseFailure);
    return;
  }
  flash_.insert(flash_.end(), data, data + kBlockData);
  ++blocksAccepted_;
  send(kAccepted);
}

void BootLoader::setDtr(bool on, Milliseconds now) {
  poll(now);
  // The preloader starts on the host's DTR, so it does not speak before the
  // host listens at its rate.
  if (on && !dtr_ && stage_ == Stage::Starting) deadline_ = now + timings_.preloaderStart;
  dtr_ = on;
}

std::optional<Milliseconds> BootLoader::nextDeadline() const {
  switch (stage_) {
    case Stage::Listening:
    case Stage::Erasing: return deadline_;
    case Stage::Starting: return dtr_ ? std::optional(deadline_) : std::nullopt;
    default: return std::nullopt;
  }
}

void BootLoader::poll(Milliseconds now) {
  if (now < deadline_) return;
  switch (stage_) {
    case Stage::Listening: endListening(); break;
    case Stage::Starting:
      if (!dtr_) return;
      stage_ = Stage::Preloader;
      send(faults_.ackReply.value_or(kAck));
      if (!faults_.ackReply) send(chipType_);
      break;
    case Stage::Erasing:
      stage_ = Stage::Preloader;
      erased_ = true;
      intact_ = false;
      flash_.clear();
      blocksAccepted_ = 0;
      send(faults_.eraseReply.value_or(kEraseDone));
      break;
    default: break;
  }
}

}  // namespace hdk::sim
