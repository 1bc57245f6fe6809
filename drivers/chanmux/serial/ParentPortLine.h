// The parent port as the multiplexer's serial line: one open for reading and
// writing, which re-synchronisation closes and opens again.
#pragma once

#include <atomic>
#include <shared_mutex>

#include "SerialHead.h"
#include "SerialLine.h"

namespace chanmux {

class ParentPortLine final : public SerialLine {
 public:
  // How long a read waits for a first octet. A read returns what has come as
  // soon as anything has: nothing relies on an answer coming in one read (the
  // frame reader takes a frame split across reads, and the start-up probes
  // and the switch into the multiplexer read on until the answer is whole),
  // and waiting for a pause after the last octet would delay every answer.
  static constexpr uint32_t kReadWaitMs = 100;

  explicit ParentPortLine(SerialHead& port) : port_(port) {}
  ~ParentPortLine() override { close(); }

  bool open();
  void close();
  bool isOpen() const { return open_ != nullptr; }

  int write(std::span<const uint8_t> octets) override;
  int read(std::span<uint8_t> octets) override;
  int readReceived(std::span<uint8_t> octets) override;

  bool control(uint32_t code, const void* in, uint32_t inSize, void* out = nullptr, uint32_t outSize = 0,
               uint32_t* returned = nullptr);
  void setReadTotalConstant(uint32_t ms);
  SerialHead& port() { return port_; }

 private:
  int readWith(std::span<uint8_t> octets, int (SerialHead::*how)(SerialOpenHead*, uint8_t*, uint32_t));

  SerialHead& port_;
  std::atomic<SerialOpenHead*> open_{nullptr};
  // Re-synchronisation closes the open while the multiplexer's threads may be
  // inside it; they hold this shared, the close exclusively.
  std::shared_mutex reopenLock_;
  // Writes are bounded so that a close never waits long for one held by CTS.
  COMMTIMEOUTS timeouts_{MAXDWORD, MAXDWORD, kReadWaitMs, 10, 100};
};

}  // namespace chanmux
