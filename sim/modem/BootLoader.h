#pragma once
// The modem's boot ROM and the preloader it runs, as the flashing tools meet
// them on the serial line. After every reset the boot ROM listens at 28800
// baud for a short while: a wake-up byte 'E' in that time makes it answer 'C'
// and take a download (a fixed 16-byte header, a 4-byte big-endian length, the
// preloader); any other byte, or the end of that time, starts the firmware. A preloader (FirmwareImage.h) starts once the host raises DTR:
// it speaks at 115200 baud, acknowledges with 0x06 and its flash chip type,
// erases the flash on 0x00 (answering 0x10), takes blocks of 4100 bytes (0x01,
// 0x00, 4096 data bytes, their 16-bit little-endian word sum, low byte first)
// with 0x02 accepted, 0x03 send again (a wrong sum) or 0x0E (flash not erased),
// and ends on 0x08, after which the next reset runs the new firmware. A flash
// erased and not finished holds no firmware: after the boot ROM's time the
// modem stays silent. Faults on demand make it misbehave.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "modem/FirmwareImage.h"
#include "modem/ModemClock.h"

namespace hdk::sim {

struct BootLoaderFaults {
  bool silent = false;              // the boot ROM hangs: nothing answers until the next reset
  int echoes = 0;                   // wake-up bytes echoed before the 'C'
  std::optional<uint8_t> ackReply;  // sent in place of the acknowledgement 0x06
  std::optional<uint8_t> eraseReply;  // sent in place of 0x10
  // Replies a block (numbered from 1) gets before it is judged normally; a
  // 0x02 among them accepts the block.
  std::map<int, std::deque<uint8_t>> blockReplies;
};

// How long the modem's own steps take, on its clock.
struct BootLoaderTimings {
  Milliseconds wakeWindow{300};      // reset -> the firmware starts unless woken
  Milliseconds preloaderStart{100};  // DTR on -> the acknowledgement
  Milliseconds eraseTime{1500};      // erase command -> erase done
};

class BootLoader {
 public:
  static constexpr uint32_t kBootRate = 28800;
  static constexpr uint32_t kPreloaderRate = 115200;
  static constexpr uint8_t kHeader[16] = {0x6A, 0xC0, 0x00, 0x12, 0x04, 0x02, 0x04, 0x09,
                                          0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
  static constexpr std::size_t kBlockData = 4096;
  static constexpr std::size_t kFrameSize = kBlockData + 4;

  enum class Stage { Firmware, Listening, Download, Starting, Preloader, Erasing, Frame, Finished, Lost };

  using Output = std::function<void(uint8_t byte, uint32_t bitsPerSecond)>;
  explicit BootLoader(Output output) : output_(std::move(output)) {}
  // Told the flash's content whenever a finished download left firmware on
  // it: the flash outlives the modem's power, so its keeper stores it.
  using Flashed = std::function<void(const std::vector<uint8_t>& flash)>;
  void setFlashedHandler(Flashed handler) { flashed_ = std::move(handler); }

  // The modem's reset or power-up.
  void reset(Milliseconds now);
  // A byte from the host sent at `hostRate` (0: at whatever rate is listened
  // at). False when it is the firmware's.
  bool take(uint8_t byte, uint32_t hostRate, Milliseconds now);
  void setDtr(bool on, Milliseconds now);
  void poll(Milliseconds now);
  // When poll() next has something to do; nothing while it waits for none.
  std::optional<Milliseconds> nextDeadline() const;

  Stage stage() const { return stage_; }
  // The firmware runs and has the line (its AT interpreter).
  bool firmwareRuns() const { return stage_ == Stage::Firmware; }
  // The firmware may still start (the boot ROM's time is not over).
  bool firmwareMayStart() const { return stage_ == Stage::Listening && intact_ && !faults_.silent; }
  // The rate the modem speaks at; nothing while the firmware (autobauding) has the line.
  std::optional<uint32_t> lineRate() const;

  BootLoaderFaults& faults() { return faults_; }
  BootLoaderTimings& timings() { return timings_; }
  // What the last finished download left; nothing while the factory firmware is there.
  const std::optional<FirmwareIdentity>& flashedIdentity() const { return identity_; }
  bool firmwareIntact() const { return intact_; }
  const std::vector<uint8_t>& flash() const { return flash_; }
  int blocksAccepted() const { return blocksAccepted_; }
  // Every byte the host sent while the boot ROM or the preloader had the
  // line, as sent, with the rate it was sent at (0: unknown).
  struct HostByte {
    uint8_t byte;
    uint32_t rate;
    bool operator==(const HostByte&) const = default;
  };
  const std::vector<HostByte>& hostBytes() const { return hostBytes_; }
  void clearHostBytes() { hostBytes_.clear(); }
  // Resets and power-ups so far.
  int resets() const { return resets_; }
  std::size_t preloaderSize() const { return preloader_.size(); }
  // The last whole preloader downloaded, as the boot ROM heard it.
  const std::vector<uint8_t>& lastPreloader() const { return lastPreloader_; }

 private:
  void send(uint8_t byte);
  void endListening();
  void takePreloaderByte(uint8_t byte, Milliseconds now);
  void judgeFrame();

  Output output_;
  Flashed flashed_;
  BootLoaderFaults faults_;
  BootLoaderTimings timings_;
  Stage stage_ = Stage::Firmware;
  Milliseconds deadline_{};
  bool dtr_ = true;
  std::size_t headerAt_ = 0;
  std::vector<uint8_t> lengthBytes_;
  uint32_t length_ = 0;
  std::vector<uint8_t> preloader_;
  std::vector<uint8_t> lastPreloader_;
  uint8_t chipType_ = 0;
  std::vector<uint8_t> frame_;
  bool erased_ = false;
  int blocksAccepted_ = 0;
  std::vector<HostByte> hostBytes_;
  int resets_ = 0;
  std::vector<uint8_t> flash_;
  bool intact_ = true;
  std::optional<FirmwareIdentity> identity_;
};

}  // namespace hdk::sim
