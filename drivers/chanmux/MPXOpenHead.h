// One open handle of the multiplexer: its channels (AT, GSM data, GPRS data),
// the V.24 signals of its current channel in both directions, its receive
// buffer with flow control, and the comm events it has pending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "ControlMessage.h"
#include "MuxEnvironment.h"
#include "ReceiveRing.h"
#include "win32/serial.h"

namespace chanmux {

enum class Channel : uint8_t { At = 0, GsmData = 1, GprsData = 2 };

class MPXOpenHead {
 public:
  // Above this fill the modem is asked to stop sending on the channel; at or
  // below it again, to go on.
  static constexpr size_t kFlowOffThreshold = 3072;
  static constexpr uint8_t kInitialSignalsSent = kV24Rtc | kV24Rtr | kV24Dv;
  static constexpr uint8_t kInitialSignalsReceived = kV24Rtc | kV24Rtr;

  MPXOpenHead(MuxEnvironment& environment, uint8_t slot);

  // The DLCI slot taken at open; it is the one freed at close, whatever the
  // handle's DLCIs became since.
  uint8_t slot() const { return slot_; }
  bool valid() const { return readSignal_.valid() && commSignal_.valid() && wakeSignal_; }

  void setDlcis(uint8_t at, uint8_t gsmData, uint8_t gprsData);
  uint8_t dlciOf(Channel channel) const;
  uint8_t atDlci() const { return dlciOf(Channel::At); }
  uint8_t currentDlci() const;
  Channel selectedChannel() const;
  void selectChannel(Channel channel);
  // Used only to walk the channels when opening and closing them.
  void setCurrentDlci(uint8_t dlci);
  bool ownsDlci(uint8_t dlci) const;

  uint8_t signalsSent() const;
  uint8_t signalsReceived() const;
  void setSignalsSent(uint8_t signals);
  // Stores what the modem sent; returns the signals it held before.
  uint8_t exchangeSignalsReceived(uint8_t signals);

  // Data from the modem for this handle. Returns the octets that did not fit.
  // `flowOff` becomes true when this delivery is the one that must stop the modem.
  size_t deliver(std::span<const uint8_t> octets, bool& flowOff);
  // Takes buffered octets. `flowOn` becomes true when the buffer drained
  // enough for the modem to go on.
  size_t ReadData(std::span<uint8_t> out, bool& flowOn);
  // Empties the buffer (a receive purge); `flowOn` as for ReadData.
  void purge(bool& flowOn);
  size_t buffered() const;
  bool flowedOff() const;

  // Comm events accumulate until collected; none is lost to a later one.
  void addEvents(uint32_t events);
  uint32_t takeEvents();

  // The last line written on the dial-up AT channel that was neither a dial
  // nor "ATX": it is replayed after the modem reset that precedes a dial.
  void setSavedWrite(std::span<const uint8_t> octets);
  std::vector<uint8_t> savedWrite() const;

  MuxSignal& readSignal() { return readSignal_; }
  MuxSignal& commSignal() { return commSignal_; }
  // Set with either of the two above: a wait for data or comm events waits
  // on this one alone. Auto-reset.
  MuxSignal& wakeSignal() { return *wakeSignal_; }

 private:
  // A signal whose every setting also sets the handle's wake signal.
  class WakingSignal final : public MuxSignal {
   public:
    WakingSignal(std::unique_ptr<MuxSignal> own, MuxSignal* wake) : own_(std::move(own)), wake_(wake) {}
    bool valid() const { return own_ && wake_; }
    void set() override {
      own_->set();
      wake_->set();
    }
    void reset() override { own_->reset(); }
    bool wait(uint32_t timeoutMs) override { return own_->wait(timeoutMs); }

   private:
    std::unique_ptr<MuxSignal> own_;
    MuxSignal* wake_;
  };

  bool releaseFlowLocked();

  const uint8_t slot_;
  mutable std::mutex mutex_;
  uint8_t dlcis_[3];
  uint8_t currentDlci_;
  Channel selected_ = Channel::At;
  uint8_t signalsSent_ = kInitialSignalsSent;
  uint8_t signalsReceived_ = kInitialSignalsReceived;
  bool flowedOff_ = false;
  uint32_t pendingEvents_ = 0;
  ReceiveRing ring_;
  std::vector<uint8_t> savedWrite_;
  std::unique_ptr<MuxSignal> wakeSignal_;
  WakingSignal readSignal_;  // manual: set while data is buffered
  WakingSignal commSignal_;  // manual
};

}  // namespace chanmux
