// Call progress driven by the network and the remote party: alerting, answer,
// busy, hang-up, incoming and waiting calls with their ring cadence.

#include "modem/CommandHelpers.h"
#include "modem/ModemCore.h"

namespace hdk::sim {

std::string ModemCore::callLine(const char* prefix, const Call& c) const {
  return std::string(prefix) + ": " + std::to_string(c.index) + "," + std::to_string(c.direction) + "," +
         std::to_string(c.stat) + "," + std::to_string(c.mode) + "," + (c.multiparty ? "1" : "0") + "," +
         quoted(c.number) + "," + std::to_string(c.type);
}

Call* ModemCore::dial(const std::string& number, int type, bool voice) {
  Call call;
  call.direction = 0;
  call.stat = callstat::kDialing;
  call.mode = voice ? 0 : 1;
  call.number = number;
  call.type = type;
  Call* added = calls.add(call);
  if (!added) return nullptr;
  const int index = added->index;
  added->timer = scheduler.after(settings.alertDelay, [this, index] {
    Call* c = calls.find(index);
    if (!c || c->stat != callstat::kDialing) return;
    c->stat = callstat::kAlerting;
    c->timer.reset();
    if (settings.autoAnswerDelay.count() > 0) {
      c->timer = scheduler.after(settings.autoAnswerDelay, [this, index] { remoteAnswer(index); });
    }
  });
  return added;
}

void ModemCore::remoteAnswer(int index) {
  Call* c = calls.find(index);
  if (!c || c->direction != 0 || (c->stat != callstat::kDialing && c->stat != callstat::kAlerting)) return;
  if (c->timer) scheduler.cancel(*c->timer);
  c->timer.reset();
  c->stat = callstat::kActive;
  if (urcConfig.colp) urc("+COLP: " + quoted(c->number) + "," + std::to_string(c->type));
  if (urcConfig.callStatusIndication) urc("_QBBCC: 1");
}

void ModemCore::remoteBusy(int index) {
  Call* c = calls.find(index);
  if (!c || c->direction != 0 || c->stat == callstat::kActive || c->stat == callstat::kHeld) return;
  if (c->timer) scheduler.cancel(*c->timer);
  calls.remove(index);
  urcCode(AtResult::Kind::Busy, "BUSY");
  if (urcConfig.callStatusIndication) urc("_QBBCC: 0");
}

void ModemCore::remoteHangUp(int index) {
  Call* c = calls.find(index);
  if (!c) return;
  if (c->timer) scheduler.cancel(*c->timer);
  const bool unanswered = c->direction == 0 && (c->stat == callstat::kDialing || c->stat == callstat::kAlerting);
  const bool waiting = c->stat == callstat::kWaiting;
  if (c->stat == callstat::kIncoming) stopRinging(*c);
  calls.remove(index);
  // A waiting call that goes away leaves the conversation in progress alone.
  if (!waiting) urcCode(AtResult::Kind::NoCarrier, "NO CARRIER");
  if (unanswered && urcConfig.callStatusIndication) urc("_QBBCC: 0");
  // A call that waited behind calls now all ended is offered as an incoming
  // call and rings (22.083).
  if (calls.count(callstat::kWaiting) == 1 && calls.all().size() == 1) {
    Call& left = calls.all().front();
    left.stat = callstat::kIncoming;
    ring(left.index);
  }
}

std::optional<int> ModemCore::incomingCall(const std::string& number, int type, int validity) {
  if (!network.registered() || services.barring.count("AI") || services.barring.count("AB")) return std::nullopt;
  const bool inConversation = !calls.empty();
  if (inConversation && !(services.waitingClasses & 1)) return std::nullopt;
  if (inConversation && (calls.count(callstat::kIncoming) || calls.count(callstat::kWaiting))) return std::nullopt;
  Call call;
  call.direction = 1;
  call.stat = inConversation ? callstat::kWaiting : callstat::kIncoming;
  call.number = validity == 0 ? number : std::string();
  call.type = validity == 0 ? type : 128;
  call.validity = validity;
  Call* added = calls.add(call);
  if (!added) return std::nullopt;
  const int index = added->index;
  if (inConversation) {
    if (urcConfig.ccwa) {
      std::string line = "+CCWA: " + quoted(added->number) + "," + std::to_string(added->type) + ",1";
      if (validity != 0) line += ",," + std::to_string(validity);
      urc(line);
    }
  } else {
    ring(index);
  }
  return index;
}

void ModemCore::ring(int index) {
  Call* c = calls.find(index);
  if (!c || c->stat != callstat::kIncoming) return;
  urcTogether([&] {
    if (urcConfig.crc) {
      urc("+CRING: VOICE");
    } else {
      urcCode(AtResult::Kind::Ring, "RING");
    }
    if (urcConfig.clip) {
      std::string line = "+CLIP: " + quoted(c->number) + "," + std::to_string(c->type);
      if (c->validity != 0) line += ",,,," + std::to_string(c->validity);
      urc(line);
    }
  });
  if (hooks.ringIndicator) {
    hooks.ringIndicator(true);
    scheduler.after(settings.ringIndicatorPulse, [this] {
      if (hooks.ringIndicator) hooks.ringIndicator(false);
    });
  }
  c->timer = scheduler.after(settings.ringInterval, [this, index] { ring(index); });
}

void ModemCore::stopRinging(Call& call) {
  if (call.timer) scheduler.cancel(*call.timer);
  call.timer.reset();
}

void ModemCore::releaseCall(int index) {
  Call* c = calls.find(index);
  if (!c) return;
  if (c->timer) scheduler.cancel(*c->timer);
  calls.remove(index);
  // A lone call left of a conference is no longer a multiparty call.
  if (calls.count(callstat::kActive) + calls.count(callstat::kHeld) == 1) {
    for (auto& other : calls.all()) other.multiparty = false;
  }
}

void ModemCore::releaseAll() {
  while (!calls.empty()) releaseCall(calls.all().front().index);
}

}  // namespace hdk::sim
