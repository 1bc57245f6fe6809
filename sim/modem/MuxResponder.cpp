#include "modem/MuxResponder.h"

namespace hdk::sim {

using namespace gsm0710;

namespace {
// DLCIs 62 and 63 are reserved (27.010 5.6).
constexpr int kMaxDlci = 61;
constexpr int kCrashDlci = 40;
constexpr char kCrashInfo[] = {0x13, 0x47};
}  // namespace

MuxResponder::MuxResponder(std::size_t n1, int wakeFlags, Callbacks callbacks)
    : n1_(n1),
      wakeFlags_(wakeFlags),
      callbacks_(std::move(callbacks)),
      decoder_({[this](const Frame& f) { onFrame(f); }, [this](int n) { onFlag(n); }}) {}

void MuxResponder::receive(std::string_view bytes) { decoder_.feed(bytes); }

std::vector<int> MuxResponder::openDlcs() const {
  std::vector<int> open;
  for (int d = 0; d < 64; ++d) {
    if (dlcs_[static_cast<std::size_t>(d)].open) open.push_back(d);
  }
  return open;
}

bool MuxResponder::hostFlowStopped(int dlci) const {
  return dlcs_[static_cast<std::size_t>(dlci & 63)].flowStopped || (dlci != 0 && allFlowOff_);
}

void MuxResponder::writeFrame(int dlci, bool cr, std::uint8_t controlOctet, std::string_view info) {
  if (asleep_) {
    // Wake the host first (27.010 5.4.7).
    asleep_ = false;
    sendFlags(4);
  }
  writeLine(encodeFrame(address(dlci, cr), controlOctet, info));
}

void MuxResponder::writeLine(std::string_view bytes) {
  // What was gathered came first.
  flushGathered();
  callbacks_.writeLine(bytes);
}

void MuxResponder::flushGathered() {
  if (gathered_.empty()) return;
  std::string data;
  data.swap(gathered_);
  if (!isOpen(gatheredDlci_)) return;
  const std::string_view all(data);
  for (std::size_t i = 0; i < all.size(); i += n1_) writeFrame(gatheredDlci_, false, kUih, all.substr(i, n1_));
}

void MuxResponder::respond(int dlci, std::uint8_t type, bool final) {
  writeFrame(dlci, true, static_cast<std::uint8_t>(type | (final ? kPf : 0)), {});
}

void MuxResponder::onFlag(int consecutive) {
  // Flags outside frames are the host's wake-up call (27.010 5.4.7) or its
  // probe for a multiplexed modem: answer once per run, and with fewer flags
  // than would make the host answer again.
  if (consecutive == 3) sendFlags(wakeFlags_);
}

void MuxResponder::sendFlags(int count) {
  asleep_ = false;  // flags are the wake-up call itself
  writeLine(std::string(static_cast<std::size_t>(count), static_cast<char>(kFlag)));
}

void MuxResponder::onFrame(const Frame& frame) {
  if (!frame.fcsOk || frame.length > n1_ || frame.dlci > 63) {
    ++discarded_;  // 27.010 5.2.1.6 and 5.7.2: such frames are discarded
    return;
  }
  const int d = frame.dlci;
  Dlc& dlc = dlcs_[static_cast<std::size_t>(d)];
  switch (frame.type()) {
    case kSabm:
      if (d > kMaxDlci || (d != 0 && !dlcs_[0].open)) {
        respond(d, kDm, frame.pf());
        return;
      }
      respond(d, kUa, frame.pf());
      if (!dlc.open) {
        dlc = Dlc{};
        dlc.open = true;
        if (d != 0 && callbacks_.opened) callbacks_.opened(d);
      }
      return;
    case kDisc:
      if (!dlc.open) {
        respond(d, kDm, frame.pf());
        return;
      }
      respond(d, kUa, frame.pf());
      if (d == 0) {
        // 27.010 5.3.4: DISC on the control channel closes the multiplexer.
        for (int other = 1; other < 64; ++other) close(other);
        close(0);
        if (callbacks_.closeDown) callbacks_.closeDown();
      } else {
        close(d);
      }
      return;
    case kUih:
    case kUi:
      if (!dlc.open) {
        // 27.010 5.3.3: a station in disconnected mode answers commands with DM.
        respond(d, kDm, frame.pf());
        return;
      }
      if (d == 0) {
        control(frame.info);
      } else if (callbacks_.data && !frame.info.empty()) {
        // What the channel says while it takes the frame in (the echo of a
        // command line and its result) waits in the transmit buffer together
        // and leaves in as few frames as N1 allows, not one frame for each.
        gathering_ = true;
        callbacks_.data(d, frame.info);
        gathering_ = false;
        flushGathered();
      }
      return;
    default:
      return;  // UA and DM from the host need nothing; other types are invalid
  }
}

void MuxResponder::close(int dlci) {
  Dlc& dlc = dlcs_[static_cast<std::size_t>(dlci)];
  if (!dlc.open) return;
  dlc = Dlc{};
  if (dlci != 0 && callbacks_.closed) callbacks_.closed(dlci);
}

void MuxResponder::control(std::string_view info) {
  std::size_t i = 0;
  while (i < info.size()) {
    // Type field: further octets follow while EA is 0.
    const auto typeOctet = static_cast<std::uint8_t>(info[i]);
    while (i < info.size() && !(static_cast<std::uint8_t>(info[i]) & kEa)) ++i;
    ++i;
    std::size_t length = 0;
    int shift = 0;
    bool lengthDone = false;
    while (i < info.size() && shift < 28) {
      const auto octet = static_cast<std::uint8_t>(info[i++]);
      length |= static_cast<std::size_t>(octet >> 1) << shift;
      shift += 7;
      if (octet & kEa) {
        lengthDone = true;
        break;
      }
    }
    if (!lengthDone || length > info.size() - i) return;  // malformed: the rest is dropped
    const std::string_view values = info.substr(i, length);
    i += length;
    const auto type = static_cast<std::uint8_t>(typeOctet & 0xFC);
    if (typeOctet & kCr) {
      hostCommands_.push_back({type, true, std::string(values)});
      controlCommand(typeOctet, type, values);
    } else {
      hostResponses_.push_back({type, false, std::string(values)});
    }
  }
}

void MuxResponder::controlCommand(std::uint8_t typeOctet, std::uint8_t type, std::string_view values) {
  switch (type) {
    case kPsc:
      sendControl(kPsc, false, values);
      asleep_ = true;
      return;
    case kCld:
      sendControl(kCld, false, {});
      for (int d = 63; d >= 0; --d) close(d);
      if (callbacks_.closeDown) callbacks_.closeDown();
      return;
    case kFcOff:
      sendControl(kFcOff, false, {});
      allFlowOff_ = true;
      return;
    case kFcOn:
      sendControl(kFcOn, false, {});
      allFlowOff_ = false;
      for (int d = 1; d < 64; ++d) release(d);
      return;
    case kMsc: {
      sendControl(kMsc, false, values);
      if (values.size() < 2) return;
      const int dlci = static_cast<std::uint8_t>(values[0]) >> 2;
      const auto v24 = static_cast<std::uint8_t>(values[1]);
      Dlc& dlc = dlcs_[static_cast<std::size_t>(dlci)];
      dlc.hostV24 = v24;
      dlc.flowStopped = (v24 & kV24Fc) != 0;
      if (callbacks_.modemStatus) callbacks_.modemStatus(dlci, v24);
      release(dlci);
      return;
    }
    case kNsc:
      return;  // a response in all but name: never answered
    case kRpn:
      if (values.size() == 1) {
        // A request with only the DLCI octet asks for the port's settings
        // (27.010 5.4.6.3.9): 9600 bit/s, 8 data bits, 1 stop bit, no
        // parity, no flow control, DC1/DC3, every parameter valid.
        const char settings[] = {values[0], 0x03, 0x03, 0x00, 0x11, 0x13, static_cast<char>(0xFF), 0x3F};
        sendControl(kRpn, false, std::string_view(settings, sizeof settings));
        return;
      }
      sendControl(type, false, values);
      return;
    case kPn:
    case kTest:
    case kRls:
    case kSnc:
      // Accepted as asked: the response repeats the values.
      sendControl(type, false, values);
      return;
    default: {
      const char echoed = static_cast<char>(typeOctet);
      sendControl(kNsc, false, std::string_view(&echoed, 1));
      return;
    }
  }
}

void MuxResponder::sendControl(std::uint8_t type, bool command, std::string_view values) {
  std::string info;
  info.push_back(static_cast<char>(type | (command ? kCr : 0) | kEa));
  info.push_back(static_cast<char>((values.size() << 1) | kEa));
  info.append(values);
  writeFrame(0, false, kUih, info);
}

void MuxResponder::send(int dlci, std::string_view data) {
  if (!isOpen(dlci)) return;
  Dlc& dlc = dlcs_[static_cast<std::size_t>(dlci)];
  if (hostFlowStopped(dlci)) {
    dlc.held.append(data);
    return;
  }
  if (gathering_) {
    if (gatheredDlci_ != dlci) flushGathered();
    gatheredDlci_ = dlci;
    gathered_.append(data);
    return;
  }
  for (std::size_t i = 0; i < data.size(); i += n1_) writeFrame(dlci, false, kUih, data.substr(i, n1_));
}

void MuxResponder::release(int dlci) {
  Dlc& dlc = dlcs_[static_cast<std::size_t>(dlci)];
  if (dlc.held.empty() || hostFlowStopped(dlci)) return;
  std::string held;
  held.swap(dlc.held);
  send(dlci, held);
}

void MuxResponder::sendModemStatus(int dlci, std::uint8_t v24, bool withBreak) {
  std::string values;
  values.push_back(static_cast<char>((dlci << 2) | kCr | kEa));
  values.push_back(static_cast<char>(v24 | kEa));
  if (withBreak) values.push_back(static_cast<char>(kEa));
  sendControl(kMsc, true, values);
}

void MuxResponder::sendFlowControl(bool on) { sendControl(on ? kFcOn : kFcOff, true, {}); }

void MuxResponder::sendPowerSaving() { sendControl(kPsc, true, {}); }

void MuxResponder::sendCloseDown() { sendControl(kCld, true, {}); }

void MuxResponder::sendLineStatus(int dlci, std::uint8_t status) {
  std::string values;
  values.push_back(static_cast<char>((dlci << 2) | kCr | kEa));
  values.push_back(static_cast<char>((status << 1) | kEa));
  sendControl(kRls, true, values);
}

void MuxResponder::sendTest(std::string_view pattern) { sendControl(kTest, true, pattern); }

void MuxResponder::crash() {
  writeLine(encodeFrame(address(kCrashDlci, true), kUih, std::string_view(kCrashInfo, 2)));
  for (int d = 63; d >= 0; --d) close(d);
  decoder_.reset();
  allFlowOff_ = false;
  asleep_ = false;
}

}  // namespace hdk::sim
