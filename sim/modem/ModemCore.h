#pragma once
// The one state model behind every channel: the SIM, the network, the calls,
// the messages, the services, packet data and the toolkit, with the events that
// move them (network answers, the remote party, the clock). Channels and the
// control interface act on it; it speaks to the host only through the hooks the
// Modem installs (unsolicited output and data sessions).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "modem/AtResult.h"
#include "modem/CallList.h"
#include "modem/CharacterSet.h"
#include "modem/CommandTable.h"
#include "modem/DeviceStatus.h"
#include "modem/MessageStore.h"
#include "modem/ModemSettings.h"
#include "modem/Network.h"
#include "modem/PacketData.h"
#include "modem/Scheduler.h"
#include "modem/SimCard.h"
#include "modem/SupplementaryServices.h"
#include "modem/TimeStamp.h"
#include "modem/Toolkit.h"

namespace hdk::sim {

class AtChannel;

// Switches a test turns to make the modem misbehave in ways real modems do.
struct ModemBehaviour {
  bool promptAfterCarriageReturn = true;  // 27.005: "> " again after each CR of the text
  std::optional<int> failNextSend;        // +CMS error for the next +CMGS
  int sendsBeforeFailure = 0;             // submissions that still go through before failNextSend
  std::optional<int> failNextHold;        // +CME error for the next +CHLD
  std::string refusedCommand;             // every use of this command ("+CGSN") is answered ERROR
  bool emptyLineForBareCr = false;        // a CR outside a command line is answered with an empty line
  Milliseconds lateFinalResult{0};        // final results on the multiplexer's channels come this much later
  Milliseconds carrierAfterConnect{0};    // the carrier (DCD, or DV on the channel) rises this long after CONNECT
};

struct ModemHooks {
  std::function<void(std::string_view)> unsolicited;
  std::function<void(AtResult::Kind, std::string_view)> unsolicitedCode;
  // The unsolicited output of `lines` leaves in one write.
  std::function<void(const std::function<void()>& lines)> unsolicitedTogether;
  // A data call reached CONNECT on the given channel.
  std::function<void(AtChannel& dialChannel, bool packet)> connectData;
  // The data call ends: by a command of the host (whose final result says
  // so), or by the network or DTR (NO CARRIER).
  std::function<void(bool byCommand)> endData;
  // V.250 O: back to online data on the channel of the data call.
  std::function<bool(AtChannel&)> resumeData;
  std::function<void(bool)> ringIndicator;
  // +CMUX accepted: the line switches to the multiplexer after the OK. False
  // when the line is multiplexed already.
  std::function<bool(std::size_t n1)> startMultiplexer;
  // A channel that may have closed since an action was scheduled.
  std::function<AtChannel*(int id)> channel;
};

class ModemCore {
public:
  ModemCore(const ModemClock& clock, ModemSettings settings);

  ModemSettings settings;
  Scheduler scheduler;
  CommandTable commands;
  SimCard sim;
  Network network;
  CallList calls;
  MessageStore messages;
  SupplementaryServices services;
  PacketData packet;
  Toolkit toolkit;
  UnsolicitedConfig urcConfig;
  DeviceStatus device;
  ModemBehaviour behaviour;
  ModemHooks hooks;
  CharacterSet characterSet = CharacterSet::Gsm;  // +CSCS
  bool dataCallActive = false;

  void urc(std::string_view text);
  void urcCode(AtResult::Kind kind, std::string_view text);
  void urcTogether(const std::function<void()>& lines);

  // The network's date and time, which stamps what it sends, and the modem's
  // own clock (+CCLK), which follows the network's until the host sets it.
  // Both run on the modem's clock.
  TimeStamp networkTime() const;
  TimeStamp modemTime() const;
  void setModemTime(const TimeStamp& time);

  // Power and SIM.
  void restart();  // firmware start: defaults, SIM locked again, calls gone
  void simUnlocked();

  // Network (ModemCore.cpp).
  void startRegistration();
  void setRegistration(int stat);
  void setPacketRegistration(int stat);
  void loseNetwork();
  void returnNetwork();
  void setSignal(int rssi, int ber);
  void setBattery(int level, int status);
  void announceOperatorName();
  std::string registrationLine(const char* prefix, int n, int stat) const;
  // Answers the operator scans held so far and holds no more (NetworkCommands.cpp).
  void finishOperatorScans();

  // Calls (CallEvents.cpp).
  Call* dial(const std::string& number, int type, bool voice);
  void remoteAnswer(int index);
  void remoteBusy(int index);
  void remoteHangUp(int index);
  // Returns the new call's index, or nothing when the caller got busy.
  std::optional<int> incomingCall(const std::string& number, int type, int validity);
  void releaseCall(int index);
  void releaseAll();
  std::string callLine(const char* prefix, const Call& call) const;

  // Messages and broadcasts (MessageEvents.cpp).
  std::optional<int> deliverMessage(ShortMessage message);
  void deliverStatusReport(ShortMessage report);
  // The host's +CNMA for the message shown last; false when none waits.
  bool acknowledgeMessage(bool positive);
  void broadcastPage(int serial, int id, int dcs, int page, int pages, const std::string& text);

  // USSD and toolkit (MessageEvents.cpp).
  void ussdRequest(const std::string& request);
  void ussdFromNetwork(int m, const std::string& text, int dcs);
  void announceToolkit(ToolkitCommand command);
  void toolkitAnswered(int type);

private:
  // A calendar clock that read `time` when the modem's clock read `at`.
  struct RunningTime {
    TimeStamp time;
    Milliseconds at{0};
  };
  TimeStamp readTime(const RunningTime& clock) const;
  void completeRegistration();

  RunningTime network_;
  std::optional<RunningTime> modemTimeSet_;

  // Phase 2+ direct routing: a message shown waits for +CNMA, later ones are
  // held back meanwhile (MessageEvents.cpp).
  bool holdForAcknowledgement(const ShortMessage& message);
  void awaitAcknowledgement(const ShortMessage& message);
  void acknowledgementMissing();
  void releaseHeldMessages();
  void deliverHeldForSim();
  void ring(int index);
  void stopRinging(Call& call);
};

}  // namespace hdk::sim
