// The multiplexer: frames on the parent serial line, the control channel on
// DLCI 0, the opening and closing of channels, and the dispatch of received
// data to the open handles.
//
// Threads: the read thread runs HDLCRead and never waits for anything but the
// line; everything received that needs an answer or a wait (control-channel
// commands, a DISC from the modem, the flow-control MSC of a full buffer) is
// queued for the control thread. Responses the control thread itself may be
// waiting for (UA, DM, MSC responses) are matched on the read thread, against
// the DLCI being waited for, so a late answer never satisfies a later command.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "AtAnswer.h"
#include "ControlMessage.h"
#include "CriticalErrorReport.h"
#include "FrameDecoder.h"
#include "FrameTypes.h"
#include "MPXOpenHead.h"
#include "MuxEnvironment.h"
#include "SecretMask.h"
#include "SerialLine.h"
#include "TraceLog.h"
#include "TrafficCounters.h"

namespace chanmux {

class MPXHead : private FrameSink {
 public:
  // The modem's firmware announces a restart after a crash on this DLCI.
  static constexpr uint8_t kCrashRestartDlci = 40;
  static constexpr size_t kMaxControlWork = 64;

  MPXHead(SerialLine& line, MuxEnvironment& environment, TraceLog& trace);
  ~MPXHead() override;
  MPXHead(const MPXHead&) = delete;
  MPXHead& operator=(const MPXHead&) = delete;

  // Handles. A new handle takes the lowest free DLCI slot as all its DLCIs.
  std::shared_ptr<MPXOpenHead> openHandle();
  bool closeHandle(const std::shared_ptr<MPXOpenHead>& handle);
  std::vector<std::shared_ptr<MPXOpenHead>> handles() const;  // newest first

  // Frames. `address` is the DLCI shifted left 2 plus 2 for a command.
  bool HDLCWrite(uint8_t address, uint8_t control, std::span<const uint8_t> data, size_t* sent = nullptr);
  bool HDLCSendFlags();
  // Reads the line until it has nothing more; false when a read failed.
  bool HDLCRead();
  // Decodes octets that were read from the line elsewhere (re-synchronisation).
  void receive(std::span<const uint8_t> octets);
  // Hands a frame's information to its DLCI's reader as a decoded frame would.
  void receiveInformation(uint8_t dlci, std::span<const uint8_t> information);
  void resetReceiveState();

  // Channel commands; those that wait return whether the answer came.
  bool SendSABMCommand(uint8_t dlci);
  bool SendDISCCommand(uint8_t dlci);
  bool SendUAResponse(uint8_t dlci);
  bool SendModemStatusCommand(MPXOpenHead& handle);
  bool EstablishDLC(MPXOpenHead& handle);
  bool ReleaseDLC(MPXOpenHead& handle);
  bool MUXStart();
  bool MPXStop();

  // Data of one handle. channelWrite returns the octets taken, 0 while the
  // modem has flowed everything off, -1 when the line failed.
  int channelWrite(MPXOpenHead& handle, std::span<const uint8_t> data);
  size_t read(MPXOpenHead& handle, std::span<uint8_t> out);
  void purgeReceive(MPXOpenHead& handle);
  // The dial-up port's channels go back to AT after a firmware crash.
  void dropDialUpConnections();
  // A firmware crash took the channels down: until they are next established
  // or taken down otherwise, the dial-up port stays its user's and waits for
  // them (RadioCore starts the multiplexer again).
  void loseChannelsToCrash() {
    crashRestartPending_ = true;
    channelsEstablished_ = false;
  }
  bool crashRestartPending() const { return crashRestartPending_; }

  // The AT executor: sends a command line on the handle's current channel and
  // waits up to the time-out for its final result (0: do not wait). The answer
  // is taken aside as it arrives, over as many frames as it needs, so what the
  // port's reader had not read yet stays its own; what follows the final
  // result goes to the reader.
  AtResult ExecuteATa(MPXOpenHead& handle, std::span<const uint8_t> command, uint32_t timeoutMs);
  // The same for a UTF-16 command; characters beyond Latin-1 fail it.
  AtResult ExecuteAT(MPXOpenHead& handle, std::u16string_view command, uint32_t timeoutMs);

  // One turn of the control and flags threads: wait for work, do it.
  bool ControlThreadStep(uint32_t timeoutMs);
  bool FlagsThreadStep(uint32_t timeoutMs);

  CriticalErrorReport& criticalErrors() { return criticalErrors_; }
  TrafficCounters& counters() { return counters_; }

  bool multiplexerMode() const { return multiplexerMode_; }
  void setMultiplexerMode(bool on) { multiplexerMode_ = on; }
  bool channelsEstablished() const { return channelsEstablished_; }
  void setChannelsEstablished(bool on) {
    crashRestartPending_ = false;
    channelsEstablished_ = on;
  }
  bool modemFlowOn() const { return modemFlowOn_; }
  bool deviceRemoved() const { return deviceRemoved_; }
  void setDeviceRemoved(bool removed) { deviceRemoved_ = removed; }
  void requestModemRestart() { modemRestartRequested_ = true; }
  void setFlashing(bool on) { flashing_ = on; }
  bool flashing() const { return flashing_; }
  bool gprsActive() const { return gprsActive_; }
  void setGprsActive(bool on) { gprsActive_ = on; }
  void setDialUpAtDlci(uint8_t dlci) { dialUpAtDlci_ = dlci; }
  uint8_t dialUpAtDlci() const { return dialUpAtDlci_; }
  // Ends the control and flags threads: they see it at their next wake-up,
  // which this gives them.
  // COM_PowerDown notes a suspend; re-synchronisation asks whether one came
  // while it ran.
  void setPowerDownSeen(bool seen) { powerDownSeen_ = seen; }
  bool powerDownSeen() const { return powerDownSeen_; }
  // The unsolicited channel (HDX1:'s AT DLCI): a ring wake is reported there.
  void setUnsolicitedDlci(uint8_t dlci) { unsolicitedDlci_ = dlci; }
  uint8_t unsolicitedDlci() const { return unsolicitedDlci_; }
  void setExiting();
  bool exiting() const { return exiting_; }
  // False when an event could not be created; the head is then unusable.
  bool valid() const;
  // Octets dropped because a handle's buffer was full.
  uint64_t droppedOctets() const { return droppedOctets_; }

 private:
  enum class DlcAnswer : uint8_t { None, Ua, Dm };

  struct ControlWork {
    enum class Kind : uint8_t { Message, AnswerDisc, FlowControl };
    Kind kind = Kind::Message;
    uint8_t dlci = 0;
    uint8_t typeOctet = 0;
    bool complete = false;
    uint8_t size = 0;
    std::array<uint8_t, kMaxInformation> value{};
    std::weak_ptr<MPXOpenHead> handle;
  };

  // FrameSink, on the read thread.
  void frameReceived(const ReceivedFrame& frame) override;
  void dumpFrame(const ReceivedFrame& frame);
  void flagReceived() override;
  void wakeUpFlagsReceived() override;
  void framingError(FramingError error) override;

  void controlFrameReceived(std::span<const uint8_t> information);
  void dataFrameReceived(uint8_t dlci, std::span<const uint8_t> information);
  void dlcAnswerReceived(uint8_t dlci, DlcAnswer answer, bool final);
  void mscResponseReceived(const ControlMessage& message);
  void crashRestartReceived();
  void queueControlWork(ControlWork work);
  // The control thread sends the handle's MSC with its current FC bit.
  void requestFlowControl(const MPXOpenHead& handle);
  bool captureAtAnswer(const MPXOpenHead& handle, uint8_t dlci, std::span<const uint8_t> information);
  void endAtCapture(MPXOpenHead& handle, size_t consumed);

  // Writes the frames whole, giving a held line time; the octets written.
  size_t writeFrames(std::span<const uint8_t> frames);
  void countSent(const MPXOpenHead& handle, size_t octets);
  bool sendControlMessage(const std::vector<uint8_t>& message);
  bool sendModemStatus(uint8_t dlci, uint8_t signals);
  DlcAnswer awaitDlcAnswer(uint8_t dlci, uint8_t control, uint32_t firstMs, uint32_t secondMs);
  bool switchToMultiplexerMode();
  bool closeDownUnansweredMultiplexer();
  bool openChannels(MPXOpenHead& handle);

  void TranslateControlMessage(const ControlWork& work);
  void modemStatusCommand(std::span<const uint8_t> value);
  void lineStatusCommand(std::span<const uint8_t> value);
  void wakeUpModem();
  std::shared_ptr<MPXOpenHead> handleOwning(uint8_t dlci) const;

  SerialLine& line_;
  MuxEnvironment& environment_;
  TraceLog& trace_;
  CriticalErrorReport criticalErrors_;
  TrafficCounters counters_;
  FrameDecoder decoder_;
  size_t n1_ = kDefaultN1;

  std::atomic<bool> deviceRemoved_{false};
  std::atomic<bool> multiplexerMode_{false};
  std::atomic<bool> channelsEstablished_{false};
  std::atomic<bool> crashRestartPending_{false};
  std::atomic<bool> modemRestartRequested_{false};
  // +CMUX went to the modem and neither OK nor ERROR came back.
  std::atomic<bool> cmuxUnanswered_{false};
  std::atomic<bool> resynchronisationPending_{false};
  std::atomic<bool> modemFlowOn_{true};
  std::atomic<bool> flashing_{false};
  std::atomic<bool> gprsActive_{false};
  std::atomic<bool> exiting_{false};
  std::atomic<uint8_t> dialUpAtDlci_{17};
  std::atomic<uint8_t> unsolicitedDlci_{1};
  std::atomic<bool> powerDownSeen_{false};
  std::atomic<bool> wakingUp_{false};
  std::atomic<uint64_t> droppedOctets_{0};

  mutable std::mutex handlesMutex_;
  std::vector<std::shared_ptr<MPXOpenHead>> handles_;  // newest first
  std::array<bool, kMaxDlci + 1> slotTaken_{};

  std::mutex writeMutex_;  // the frames of one write go out together, or a long one's slices
  // Writes on the control channel waiting for a long write to let them in between its slices.
  std::atomic<int> controlWritesWaiting_{0};
  std::mutex yieldMutex_;
  std::condition_variable controlWriteIn_;
  std::mutex readMutex_;   // held while received octets are decoded
  // The read dump follows each channel's lines, so that an echoed PIN split
  // across frames is masked as a whole.
  std::array<SecretMaskStream, kMaxDlci + 1> dumpMasks_;

  // One SABM or DISC and one MSC command at a time, each with the DLCI it
  // waits for; the state mutex guards what the read thread matches against.
  std::mutex dlcCommandMutex_;
  std::mutex mscCommandMutex_;
  std::mutex awaitMutex_;
  bool awaitingDlc_ = false;
  uint8_t awaitedDlci_ = 0;
  uint8_t awaitedCommand_ = 0;
  DlcAnswer dlcAnswer_ = DlcAnswer::None;
  bool awaitingMsc_ = false;
  uint8_t awaitedMscDlci_ = 0;
  uint8_t mscSignalsSent_ = 0;
  std::unique_ptr<MuxSignal> dlcAnswerSignal_;
  std::unique_ptr<MuxSignal> mscResponseSignal_;

  // The AT executor's answer, captured from the read thread.
  static constexpr size_t kMaxAtAnswer = 512;
  std::mutex atExecutorMutex_;
  bool atCapturing_ = false;  // guarded by awaitMutex_, as the capture
  const MPXOpenHead* atCaptureHandle_ = nullptr;
  uint8_t atCaptureDlci_ = 0;
  std::vector<uint8_t> atCapture_;
  std::unique_ptr<MuxSignal> atAnswerSignal_;

  std::mutex controlMutex_;
  std::deque<ControlWork> controlWork_;
  std::unique_ptr<MuxSignal> controlSignal_;
  std::unique_ptr<MuxSignal> flagSignal_;      // the flags thread sends four flags
  std::unique_ptr<MuxSignal> flagSeenSignal_;  // a flag came from the modem
};

}  // namespace chanmux
