#pragma once
// The modem's side of the 27.010 basic option: it answers the host's SABM and
// DISC, carries UIH information for every open DLC, serves the control
// channel (DLCI 0) and sends the modem's own control commands. The host is the
// initiator, so the responder's commands carry C/R = 0 and its responses
// C/R = 1 (27.010 5.2.1.2).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modem/Gsm0710Frame.h"

namespace hdk::sim {

struct ControlMessage {
  std::uint8_t type = 0;  // without EA and C/R: gsm0710::kMsc ...
  bool command = false;
  std::string values;
};

class MuxResponder {
public:
  struct Callbacks {
    std::function<void(std::string_view)> writeLine;
    std::function<void(int dlci)> opened;
    std::function<void(int dlci)> closed;
    std::function<void(int dlci, std::string_view)> data;
    std::function<void(int dlci, std::uint8_t v24)> modemStatus;  // the host's MSC command
    std::function<void()> closeDown;  // CLD, or DISC on DLCI 0: back to the plain line
  };

  MuxResponder(std::size_t n1, int wakeFlags, Callbacks callbacks);

  void receive(std::string_view bytes);
  // UIH information on an open DLC, cut at N1; held while the host has flow
  // control on for the DLC (MSC FC) or for all (FCoff).
  void send(int dlci, std::string_view data);
  bool isOpen(int dlci) const { return dlci >= 0 && dlci < 64 && dlcs_[static_cast<std::size_t>(dlci)].open; }
  std::vector<int> openDlcs() const;

  // The modem's own control commands.
  void sendModemStatus(int dlci, std::uint8_t v24, bool withBreak = true);
  void sendFlowControl(bool on);
  void sendPowerSaving();
  void sendCloseDown();
  void sendLineStatus(int dlci, std::uint8_t status);
  void sendTest(std::string_view pattern);
  void sendFlags(int count);
  // The firmware restarts: the crash frame on DLCI 40, then every DLC is gone.
  void crash();

  const std::vector<ControlMessage>& hostResponses() const { return hostResponses_; }
  const std::vector<ControlMessage>& hostCommands() const { return hostCommands_; }
  std::size_t discardedFrames() const { return discarded_; }
  bool hostFlowStopped(int dlci) const;
  std::uint8_t hostV24(int dlci) const { return dlcs_[static_cast<std::size_t>(dlci & 63)].hostV24; }

private:
  struct Dlc {
    bool open = false;
    bool flowStopped = false;   // the host set FC in its MSC
    std::uint8_t hostV24 = 0;
    std::string held;
  };

  void onFrame(const gsm0710::Frame& frame);
  void onFlag(int consecutive);
  void control(std::string_view info);
  void controlCommand(std::uint8_t typeOctet, std::uint8_t type, std::string_view values);
  void sendControl(std::uint8_t type, bool command, std::string_view values);
  void writeFrame(int dlci, bool cr, std::uint8_t control, std::string_view info);
  void writeLine(std::string_view bytes);
  void flushGathered();
  void respond(int dlci, std::uint8_t type, bool final);
  void close(int dlci);
  void release(int dlci);

  std::size_t n1_;
  int wakeFlags_;
  Callbacks callbacks_;
  gsm0710::FrameDecoder decoder_;
  std::array<Dlc, 64> dlcs_{};
  bool allFlowOff_ = false;
  bool asleep_ = false;
  std::vector<ControlMessage> hostResponses_;
  std::vector<ControlMessage> hostCommands_;
  std::size_t discarded_ = 0;
  // Information sent while a received frame is handled, framed once it is.
  bool gathering_ = false;
  int gatheredDlci_ = -1;
  std::string gathered_;
};

}  // namespace hdk::sim
