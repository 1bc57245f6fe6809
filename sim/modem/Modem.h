#pragma once
// The simulated GSM/GPRS modem as a byte stream: the host writes bytes in and
// the modem's bytes go to the output sink. Before "AT+CMUX=0" the line is one
// AT interpreter; after it, a 27.010 responder with one interpreter per DLC.
// The V.24 lines (DTR/RTS in, CTS/DSR/DCD/RI out) are there for a UART
// simulator. Nothing runs on its own thread: call poll() when time has moved.
// Not thread-safe: one thread at a time drives a modem (host bytes, poll and
// control alike). The second half of the interface is the control side a test or a person
// uses to play the network, the remote party and faults.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modem/AtChannel.h"
#include "modem/BootLoader.h"
#include "modem/ModemClock.h"
#include "modem/ModemCore.h"
#include "modem/ModemSettings.h"
#include "modem/MuxResponder.h"

namespace hdk::sim {

struct ModemLines {
  bool cts = true;
  bool dsr = true;
  bool dcd = false;
  bool ri = false;
};

class Modem {
public:
  static constexpr int kRawLine = -1;

  explicit Modem(const ModemClock& clock, ModemSettings settings = {});
  ~Modem();
  Modem(const Modem&) = delete;
  Modem& operator=(const Modem&) = delete;

  // Host side.
  void setOutput(std::function<void(std::string_view)> sink) { output_ = std::move(sink); }
  void setLineHandler(std::function<void(const ModemLines&)> handler) { lineHandler_ = std::move(handler); }
  void write(std::string_view bytes);
  // One byte as the line delivers it, sent at `bitsPerSecond` (0: at the rate
  // the modem listens at): the boot ROM and the preloader listen at a fixed rate.
  void writeAt(std::uint8_t byte, std::uint32_t bitsPerSecond);
  // The rate of what the modem is sending now; nothing when it follows the
  // host's rate (the firmware autobauds).
  std::optional<std::uint32_t> outputRate() const { return outputRate_; }
  void poll();
  // When poll() next has timed work to run (the boot ROM's or the firmware's).
  std::optional<Milliseconds> nextDeadline() const;
  void setDtr(bool on);
  void setRts(bool on);
  const ModemLines& lines() const { return lines_; }

  bool multiplexed() const { return mux_ != nullptr; }
  bool isOpen(int dlci) const { return mux_ && mux_->isOpen(dlci); }
  MuxResponder* multiplexer() { return mux_.get(); }
  ModemCore& core() { return core_; }
  AtChannel* channel(int id);
  std::size_t dataEchoed() const { return dataEchoed_; }

  // Control: the remote party and the network (ModemControl.cpp).
  std::optional<int> incomingCall(const std::string& number, int cliValidity = 0);
  void remoteAnswer(int index = 0);  // 0: the outgoing call being set up
  void remoteBusy(int index = 0);
  void remoteHangUp(int index);
  // `scts` is the centre's time stamp, in the form +CMGR shows it; empty: the
  // network's time now.
  std::optional<int> deliverMessage(const std::string& from, const std::string& text, int dcs = 0, int firstOctet = 4,
                                    const std::string& scts = {});
  // A message as the network delivers it; an empty service centre is taken
  // as the modem's own, an empty time stamp as the network's time now.
  std::optional<int> deliverMessage(ShortMessage message);
  // The report is stamped with the time the centre took the message and
  // discharged now.
  void statusReport(int reference, int status, const std::string& recipient);
  void broadcastPage(int serial, int id, int dcs, int page, int pages, const std::string& text);
  void setUssdAnswer(const std::string& request, int m, const std::string& text, int dcs = 15);
  void ussdFromNetwork(int m, const std::string& text, int dcs = 15);
  void toolkitCommand(int type, std::vector<std::string> lines);
  void toolkitNotice(const std::string& line);
  void loseNetwork();
  void returnNetwork();
  void setSignal(int rssi, int ber);
  void setBattery(int level, int status);
  void removeSim();
  void insertSim();
  void dropDataCall();

  // Control: the boot ROM, the preloader and the flash they write.
  BootLoader& bootLoader() { return boot_; }

  // Control: faults and the firmware.
  void setSilent(bool silent) { silent_ = silent; }
  void sendRaw(std::string_view bytes);  // garbage or hand-made frames on the line
  void sendOnChannel(int dlci, std::string_view text);  // an unsolicited line on a chosen channel
  void crash();
  void clearCrashMarker() { core_.device.crashMarker = false; }
  bool crashMarker() const { return core_.device.crashMarker; }
  void powerDown();
  void powerUp();
  // The hardware reset: power cut without a word and the boot ROM started.
  void reset();
  // The modem wakes a sleeping host with flags, then rings.
  std::optional<int> ringWake(const std::string& number);

  // Control: the modem's own control-channel commands.
  void sendModemStatus(int dlci, std::uint8_t v24);
  void sendFlowControl(bool on);
  void sendPowerSaving();
  void sendCloseDown();
  void sendLineStatus(int dlci, std::uint8_t status);
  void sendTest(std::string_view pattern);

private:
  struct DataSession {
    int dialChannel = kRawLine;
    int dataChannel = kRawLine;
    bool packet = false;
  };

  void emit(std::string_view bytes);
  void settleBoot();
  void cutPower();
  void firmwareWrite(std::string_view bytes);
  void bootOutput(std::uint8_t byte, std::uint32_t bitsPerSecond);
  void channelOutput(int id, std::string_view bytes);
  AtChannel* unsolicitedChannel();
  void startMultiplexer(std::size_t n1);
  void leaveMultiplexer();
  void connectData(AtChannel& dial, bool packet);
  void endData(bool reportNoCarrier = true);
  bool resumeData(AtChannel& channel);
  std::function<void(std::string_view)> dataEcho(int target);
  void onHostModemStatus(int dlci, std::uint8_t v24);
  void setLine(bool ModemLines::*line, bool value);
  std::uint8_t modemV24(bool carrier) const;

  ModemCore core_;
  BootLoader boot_{[this](std::uint8_t byte, std::uint32_t rate) { bootOutput(byte, rate); }};
  std::optional<std::uint32_t> outputRate_;
  std::function<void(std::string_view)> output_;
  std::function<void(const ModemLines&)> lineHandler_;
  ModemLines lines_;
  bool dtr_ = true;
  bool rts_ = true;
  std::string heldForRts_;
  std::string heldForBoot_;
  bool silent_ = false;
  std::unique_ptr<AtChannel> raw_;
  std::unique_ptr<MuxResponder> mux_;
  std::map<int, std::unique_ptr<AtChannel>> channels_;
  std::optional<std::size_t> pendingMultiplexer_;
  bool pendingLeave_ = false;
  std::optional<DataSession> data_;
  std::size_t dataEchoed_ = 0;
};

}  // namespace hdk::sim
