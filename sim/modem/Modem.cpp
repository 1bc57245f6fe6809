#include "modem/Modem.h"

#include <algorithm>

namespace hdk::sim {

using namespace gsm0710;

Modem::Modem(const ModemClock& clock, ModemSettings settings) : core_(clock, std::move(settings)) {
  core_.hooks.unsolicited = [this](std::string_view text) {
    if (AtChannel* c = unsolicitedChannel()) c->unsolicited(text);
  };
  core_.hooks.unsolicitedCode = [this](AtResult::Kind kind, std::string_view text) {
    if (AtChannel* c = unsolicitedChannel()) c->unsolicitedCode(kind, text);
  };
  core_.hooks.unsolicitedTogether = [this](const std::function<void()>& lines) {
    if (AtChannel* c = unsolicitedChannel()) {
      c->together(lines);
    } else {
      lines();
    }
  };
  core_.hooks.connectData = [this](AtChannel& dial, bool packet) { connectData(dial, packet); };
  core_.hooks.endData = [this](bool byCommand) { endData(!byCommand); };
  core_.hooks.ringIndicator = [this](bool on) { setLine(&ModemLines::ri, on); };
  core_.hooks.startMultiplexer = [this](std::size_t n1) {
    if (mux_) return false;
    pendingMultiplexer_ = n1;
    return true;
  };
  core_.hooks.channel = [this](int id) { return channel(id); };
  core_.hooks.resumeData = [this](AtChannel& c) { return resumeData(c); };
  raw_ = std::make_unique<AtChannel>(core_, kRawLine, [this](std::string_view b) { channelOutput(kRawLine, b); });
}

Modem::~Modem() = default;

AtChannel* Modem::channel(int id) {
  if (id == kRawLine) return raw_.get();
  auto it = channels_.find(id);
  return it == channels_.end() ? nullptr : it->second.get();
}

void Modem::emit(std::string_view bytes) {
  if (silent_ || bytes.empty()) return;
  // Nothing of the firmware while the boot ROM or the preloader has the line:
  // what it has to say at power-up (_QPU) comes once the boot ROM has let it
  // start, and never when the boot ROM takes a download instead.
  if (!boot_.firmwareRuns()) {
    if (boot_.firmwareMayStart()) heldForBoot_.append(bytes);
    return;
  }
  if (!mux_ && !rts_) {
    // The host holds the plain line with RTS (hardware flow control).
    heldForRts_.append(bytes);
    return;
  }
  if (output_) output_(bytes);
}

void Modem::channelOutput(int id, std::string_view bytes) {
  if (id == kRawLine) {
    if (!mux_) emit(bytes);
    return;
  }
  if (mux_) mux_->send(id, bytes);
}

AtChannel* Modem::unsolicitedChannel() {
  if (!mux_) return raw_.get();
  if (AtChannel* preferred = channel(core_.settings.unsolicitedDlci)) return preferred;
  for (auto& [id, c] : channels_) {
    if (!c->online()) return c.get();
  }
  return nullptr;
}

void Modem::bootOutput(std::uint8_t byte, std::uint32_t bitsPerSecond) {
  if (!output_) return;
  outputRate_ = bitsPerSecond;
  output_(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  outputRate_.reset();
}

// After each step of the boot ROM: the firmware's held words go out once it
// runs, and are dropped once it cannot start any more.
void Modem::settleBoot() {
  if (heldForBoot_.empty() || boot_.firmwareMayStart()) return;
  std::string held = std::move(heldForBoot_);
  heldForBoot_.clear();
  if (boot_.firmwareRuns()) emit(held);
}

void Modem::writeAt(std::uint8_t byte, std::uint32_t bitsPerSecond) {
  if (!core_.device.powered) return;
  const bool boot = boot_.take(byte, bitsPerSecond, core_.scheduler.clock().now());
  settleBoot();
  if (boot) return;
  firmwareWrite(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

void Modem::write(std::string_view bytes) {
  if (boot_.firmwareRuns()) {
    firmwareWrite(bytes);
    return;
  }
  for (char byte : bytes) writeAt(static_cast<std::uint8_t>(byte), 0);
}

void Modem::firmwareWrite(std::string_view bytes) {
  if (silent_ || !core_.device.powered) return;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (mux_) {
      mux_->receive(bytes.substr(i));
      break;
    }
    raw_->receive(bytes.substr(i, 1));
    ++i;
    if (pendingMultiplexer_) startMultiplexer(*pendingMultiplexer_);
  }
  if (pendingLeave_) leaveMultiplexer();
  poll();
}

std::optional<Milliseconds> Modem::nextDeadline() const {
  const auto firmware = core_.scheduler.nextDue();
  const auto boot = boot_.nextDeadline();
  if (firmware && boot) return std::min(*firmware, *boot);
  return firmware ? firmware : boot;
}

void Modem::poll() {
  boot_.poll(core_.scheduler.clock().now());
  settleBoot();
  core_.scheduler.runDue();
}

void Modem::startMultiplexer(std::size_t n1) {
  pendingMultiplexer_.reset();
  if (mux_) return;
  if (data_) endData();
  MuxResponder::Callbacks callbacks;
  callbacks.writeLine = [this](std::string_view b) { emit(b); };
  callbacks.opened = [this](int dlci) {
    channels_[dlci] = std::make_unique<AtChannel>(core_, dlci, [this, dlci](std::string_view b) { channelOutput(dlci, b); });
  };
  callbacks.closed = [this](int dlci) {
    if (data_ && (data_->dataChannel == dlci || data_->dialChannel == dlci)) endData();
    channels_.erase(dlci);
  };
  callbacks.data = [this](int dlci, std::string_view b) {
    if (AtChannel* c = channel(dlci)) c->receive(b);
  };
  callbacks.modemStatus = [this](int dlci, std::uint8_t v24) { onHostModemStatus(dlci, v24); };
  callbacks.closeDown = [this] { pendingLeave_ = true; };
  mux_ = std::make_unique<MuxResponder>(n1, core_.settings.wakeFlags, std::move(callbacks));
}

void Modem::leaveMultiplexer() {
  pendingLeave_ = false;
  if (data_) endData();
  channels_.clear();
  mux_.reset();
}

std::uint8_t Modem::modemV24(bool carrier) const {
  return static_cast<std::uint8_t>(kV24Rtc | kV24Rtr | (carrier ? kV24Dv : 0));
}

void Modem::connectData(AtChannel& dial, bool packet) {
  DataSession session;
  session.dialChannel = dial.id();
  session.packet = packet;
  session.dataChannel = dial.id();
  const int dataDlci = packet ? core_.settings.gprsDataDlci : core_.settings.csdDataDlci;
  // The jacket carries data on a DLC of its own when the host opened it;
  // otherwise the channel that dialled goes online, as 27.007 has it.
  if (mux_ && dataDlci != dial.id() && channel(dataDlci)) session.dataChannel = dataDlci;
  data_ = session;
  core_.dataCallActive = true;
  const int target = session.dataChannel;
  if (AtChannel* c = channel(target)) c->enterOnline(dataEcho(target));
  // The carrier is signalled once CONNECT has gone out.
  const bool dcdFollowsCarrier = dial.settings().dcdMode == 1;
  core_.scheduler.after(core_.behaviour.carrierAfterConnect, [this, target, dcdFollowsCarrier] {
    if (!data_ || data_->dataChannel != target) return;
    if (mux_) {
      mux_->sendModemStatus(target, modemV24(true));
    } else if (dcdFollowsCarrier) {
      setLine(&ModemLines::dcd, true);
    }
  });
}

std::function<void(std::string_view)> Modem::dataEcho(int target) {
  return [this, target](std::string_view b) {
    dataEchoed_ += b.size();
    channelOutput(target, b);
  };
}

bool Modem::resumeData(AtChannel& c) {
  if (!data_ || data_->dataChannel != c.id() || c.online()) return false;
  c.enterOnline(dataEcho(c.id()));
  return true;
}

void Modem::endData(bool reportNoCarrier) {
  if (!data_) return;
  const DataSession session = *data_;
  data_.reset();
  core_.dataCallActive = false;
  if (session.packet) {
    for (auto& [cid, context] : core_.packet.contexts) context.active = false;
  } else {
    for (const auto& call : core_.calls.sorted()) {
      if (call.mode == 1) core_.releaseCall(call.index);
    }
  }
  if (AtChannel* c = channel(session.dataChannel)) c->leaveOnline();
  if (mux_) {
    if (mux_->isOpen(session.dataChannel)) mux_->sendModemStatus(session.dataChannel, modemV24(false));
  } else {
    setLine(&ModemLines::dcd, false);
  }
  if (AtChannel* dial = channel(session.dialChannel); dial && reportNoCarrier) {
    dial->unsolicitedCode(AtResult::Kind::NoCarrier, "NO CARRIER");
  }
}

void Modem::onHostModemStatus(int dlci, std::uint8_t v24) {
  // DTR (RTC) dropped on the call's channels ends the call as &D2 says.
  if (!data_ || (v24 & kV24Rtc)) return;
  if (dlci != data_->dialChannel && dlci != data_->dataChannel) return;
  AtChannel* dial = channel(data_->dialChannel);
  if (dial && dial->settings().dtrMode == 0) return;
  if (dial && dial->settings().dtrMode == 1) {
    // &D1: online command state, the call kept.
    AtChannel* data = channel(data_->dataChannel);
    if (data && data->online()) {
      data->leaveOnline();
      data->unsolicitedCode(AtResult::Kind::Ok, "OK");
    }
    return;
  }
  endData();
}

void Modem::setDtr(bool on) {
  boot_.setDtr(on, core_.scheduler.clock().now());
  settleBoot();
  dtr_ = on;
  if (on || mux_ || !data_) return;
  // V.250 &D: 0 ignores DTR, 1 goes to online command state, 2 hangs up.
  switch (raw_->settings().dtrMode) {
    case 1:
      if (raw_->online()) {
        raw_->leaveOnline();
        raw_->unsolicitedCode(AtResult::Kind::Ok, "OK");
      }
      break;
    case 2:
      endData();
      break;
    default:
      break;
  }
}

void Modem::setRts(bool on) {
  rts_ = on;
  if (on && !heldForRts_.empty()) {
    std::string held;
    held.swap(heldForRts_);
    emit(held);
  }
}

void Modem::setLine(bool ModemLines::*line, bool value) {
  if (lines_.*line == value) return;
  lines_.*line = value;
  if (lineHandler_) lineHandler_(lines_);
}

}  // namespace hdk::sim
