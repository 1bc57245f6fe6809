#include "MPXHead.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "AtAnswer.h"
#include "FrameEncoder.h"

namespace chanmux {
namespace {

constexpr uint32_t kSabmWaitMs = 10000;
constexpr uint32_t kDiscWaitMs = 20000;
constexpr uint32_t kDiscSecondWaitMs = 6000;
constexpr uint32_t kMscWaitMs = 6000;
// A short write is retried once after a pause, then at short intervals.
constexpr uint32_t kShortWritePauseMs = 1000;
constexpr uint32_t kShortWriteRetryMs = 20;
constexpr int kShortWriteRetries = 450;
// A slice of a long write: about 50 ms of the line at 115200 baud, well
// within what a channel's buffer holds beyond its flow-off mark.
constexpr size_t kFramesASlice = 16;
// The wake-up after a power-saving message: flags until the modem answers with one.
constexpr uint32_t kWakeUpRoundMs = 200;
constexpr int kWakeUpRounds = 50;
// Switching the modem into the multiplexer: "AT+CMUX=0" must be answered within
// 16 reads half a second apart, with "OK" in the first 127 octets.
constexpr uint32_t kCmuxReadPauseMs = 500;
constexpr int kCmuxReads = 16;
constexpr size_t kCmuxAnswerScan = 127;
constexpr uint8_t kCrashRestartMarker[] = {0x13, 0x47};

const char* channelName(Channel channel) {
  switch (channel) {
    case Channel::At: return "AT command";
    case Channel::GsmData: return "GSM data";
    case Channel::GprsData: return "GPRS data";
  }
  return "";
}

}  // namespace

MPXHead::MPXHead(SerialLine& line, MuxEnvironment& environment, TraceLog& trace)
    : line_(line),
      environment_(environment),
      trace_(trace),
      criticalErrors_(environment),
      decoder_(*this),
      dlcAnswerSignal_(environment.createSignal(false, false)),
      mscResponseSignal_(environment.createSignal(false, false)),
      atAnswerSignal_(environment.createSignal(false, false)),
      controlSignal_(environment.createSignal(false, false)),
      flagSignal_(environment.createSignal(false, false)),
      flagSeenSignal_(environment.createSignal(false, false)) {
  slotTaken_[0] = true;  // DLCI 0 is the control channel
}

MPXHead::~MPXHead() = default;

bool MPXHead::valid() const {
  return dlcAnswerSignal_ && mscResponseSignal_ && atAnswerSignal_ && controlSignal_ && flagSignal_ && flagSeenSignal_ &&
         criticalErrors_.valid();
}

void MPXHead::setExiting() {
  exiting_ = true;
  controlSignal_->set();
  flagSignal_->set();
}

// ---- handles -------------------------------------------------------------

std::shared_ptr<MPXOpenHead> MPXHead::openHandle() {
  std::lock_guard lock(handlesMutex_);
  const auto free = std::find(slotTaken_.begin(), slotTaken_.end(), false);
  if (free == slotTaken_.end()) {
    trace_.error("MPX_Open: Error - Failed to allocate DLCI");
    return nullptr;
  }
  auto handle = std::make_shared<MPXOpenHead>(environment_, static_cast<uint8_t>(free - slotTaken_.begin()));
  if (!handle->valid()) {
    trace_.error("MPX_Open: Error - Failed to create the handle's events");
    return nullptr;
  }
  *free = true;
  handles_.insert(handles_.begin(), handle);
  return handle;
}

bool MPXHead::closeHandle(const std::shared_ptr<MPXOpenHead>& handle) {
  {
    std::lock_guard lock(handlesMutex_);
    const auto it = std::find(handles_.begin(), handles_.end(), handle);
    if (it == handles_.end()) {
      trace_.error("MPX_Close: Error - Close of non-open MPX port");
      return false;
    }
    slotTaken_[handle->slot()] = false;
    handles_.erase(it);
  }
  // Waiters on the handle wake up; the handle itself lives on while they hold it.
  handle->readSignal().set();
  handle->commSignal().set();
  return true;
}

std::vector<std::shared_ptr<MPXOpenHead>> MPXHead::handles() const {
  std::lock_guard lock(handlesMutex_);
  return handles_;
}

std::shared_ptr<MPXOpenHead> MPXHead::handleOwning(uint8_t dlci) const {
  std::lock_guard lock(handlesMutex_);
  for (const auto& h : handles_)
    if (h->ownsDlci(dlci)) return h;
  return nullptr;
}

// ---- sending -------------------------------------------------------------

size_t MPXHead::writeFrames(std::span<const uint8_t> frames) {
  int written = line_.write(frames);
  if (written < 0) return 0;
  size_t done = static_cast<size_t>(written);
  // The line is held (flow control): give it time, then keep trying briefly.
  for (int attempt = 0; done < frames.size() && attempt <= kShortWriteRetries; ++attempt) {
    environment_.sleep(attempt == 0 ? kShortWritePauseMs : kShortWriteRetryMs);
    written = line_.write(frames.subspan(done));
    if (written < 0) break;
    done += static_cast<size_t>(written);
  }
  return done;
}

bool MPXHead::HDLCWrite(uint8_t address, uint8_t control, std::span<const uint8_t> data, size_t* sent) {
  if (sent) *sent = 0;
  if (deviceRemoved_) return false;
  // The frames of a write go to the line in one piece, the UART kept fed
  // from one buffer without a pause at each frame's end; a long write in
  // slices of them, so that a frame of the control channel waiting (above
  // all an MSC stopping a channel whose reader lags) goes out between two
  // slices and not after the whole write: the modem would send on meanwhile
  // and overfill the channel's buffer.
  std::vector<uint8_t> frames;
  std::vector<std::pair<size_t, size_t>> ends;  // where each frame ends, and the octets sent with it
  frames.reserve((data.size() / n1_ + 1) * (n1_ + kFrameOverhead));
  FrameBuffer frame;
  size_t done = 0;
  do {
    const size_t n = std::min(data.size() - done, n1_);
    const size_t size = encodeFrame(address, control, data.subspan(done, n), frame);
    frames.insert(frames.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size));
    done += n;
    ends.emplace_back(frames.size(), done);
  } while (done < data.size());
  const bool onControlChannel = (address >> 2) == kControlDlci;
  if (onControlChannel) ++controlWritesWaiting_;
  std::unique_lock lock(writeMutex_);
  if (onControlChannel) {
    {
      std::lock_guard waiting(yieldMutex_);
      --controlWritesWaiting_;
    }
    controlWriteIn_.notify_all();
  }
  if (deviceRemoved_) return false;
  size_t written = 0;
  for (size_t first = 0; first < ends.size();) {
    const size_t last = std::min(first + kFramesASlice, ends.size());
    const size_t begin = first == 0 ? 0 : ends[first - 1].first;
    const size_t n = writeFrames(std::span<const uint8_t>(frames).subspan(begin, ends[last - 1].first - begin));
    written += n;
    if (begin + n != ends[last - 1].first) break;
    first = last;
    if (first < ends.size() && controlWritesWaiting_ > 0) {
      lock.unlock();
      {
        std::unique_lock waiting(yieldMutex_);
        controlWriteIn_.wait(waiting, [&] { return controlWritesWaiting_ == 0; });
      }
      lock.lock();
      if (deviceRemoved_) break;
    }
  }
  if (written == frames.size()) {
    if (sent) *sent = done;
    return true;
  }
  trace_.error("HDLCWrite: write packet failed!!");
  if (sent)
    for (const auto& [end, octets] : ends)
      if (end <= written) *sent = octets;
  return false;
}

bool MPXHead::HDLCSendFlags() {
  if (deviceRemoved_) return false;
  static constexpr uint8_t kFlags[] = {kFlag, kFlag, kFlag, kFlag};
  std::lock_guard lock(writeMutex_);
  if (deviceRemoved_ || line_.write(kFlags) != static_cast<int>(sizeof kFlags)) {
    trace_.error("HDLCSendFlags: write packet failed");
    return false;
  }
  return true;
}

bool MPXHead::sendControlMessage(const std::vector<uint8_t>& message) {
  // The frame's C/R follows the message's: this side's responses carry 0.
  const bool command = !message.empty() && (message[0] & kCr);
  return HDLCWrite(addressFor(kControlDlci, command), kUih, message);
}

bool MPXHead::SendUAResponse(uint8_t dlci) { return HDLCWrite(addressFor(dlci, false), kUa | kPf, {}); }

MPXHead::DlcAnswer MPXHead::awaitDlcAnswer(uint8_t dlci, uint8_t control, uint32_t firstMs, uint32_t secondMs) {
  std::lock_guard command(dlcCommandMutex_);
  {
    std::lock_guard lock(awaitMutex_);
    awaitingDlc_ = true;
    awaitedDlci_ = dlci;
    awaitedCommand_ = control & static_cast<uint8_t>(~kPf);
    dlcAnswer_ = DlcAnswer::None;
    dlcAnswerSignal_->reset();
  }
  DlcAnswer answer = DlcAnswer::None;
  for (uint32_t waitMs : {firstMs, secondMs}) {
    if (!HDLCWrite(addressFor(dlci, true), control, {})) break;
    if (dlcAnswerSignal_->wait(waitMs)) {
      std::lock_guard lock(awaitMutex_);
      answer = dlcAnswer_;
      break;
    }
  }
  std::lock_guard lock(awaitMutex_);
  awaitingDlc_ = false;
  return answer;
}

bool MPXHead::SendSABMCommand(uint8_t dlci) {
  switch (awaitDlcAnswer(dlci, kSabm | kPf, kSabmWaitMs, kSabmWaitMs)) {
    case DlcAnswer::Ua: return true;
    case DlcAnswer::Dm:
      trace_.error("SendSABMCommand: Error - DLCI = %d refused (DM)", dlci);
      return false;
    case DlcAnswer::None: break;
  }
  trace_.error("SendSABMCommand: Error - timed-out waiting for UA packet for the second time!");
  return false;
}

bool MPXHead::SendDISCCommand(uint8_t dlci) {
  // Either answer means the channel is closed.
  if (awaitDlcAnswer(dlci, kDisc | kPf, kDiscWaitMs, kDiscSecondWaitMs) != DlcAnswer::None) return true;
  trace_.error("SendDISCCommand: Error - timed-out for second time waiting for UA packet");
  return false;
}

bool MPXHead::sendModemStatus(uint8_t dlci, uint8_t signals) {
  std::lock_guard command(mscCommandMutex_);
  {
    std::lock_guard lock(awaitMutex_);
    awaitingMsc_ = true;
    awaitedMscDlci_ = dlci;
    mscSignalsSent_ = signals;
    mscResponseSignal_->reset();
  }
  const auto message = encodeMscCommand(dlci, signals);
  bool answered = false;
  for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
    size_t sent = 0;
    if (!HDLCWrite(addressFor(kControlDlci, true), kUih, message, &sent) || sent == 0) break;
    answered = mscResponseSignal_->wait(kMscWaitMs);
    if (!answered)
      trace_.error(attempt == 0 ? "SendModemStatusCommand: Error - timed-out waiting for MSC response packet; retrying..."
                                : "SendModemStatusCommand: Error - timed-out waiting for MSC response packet for the second time!");
  }
  std::lock_guard lock(awaitMutex_);
  awaitingMsc_ = false;
  return answered;
}

bool MPXHead::SendModemStatusCommand(MPXOpenHead& handle) {
  return sendModemStatus(handle.currentDlci(), handle.signalsSent());
}

bool MPXHead::EstablishDLC(MPXOpenHead& handle) {
  if (SendSABMCommand(handle.currentDlci())) return true;
  trace_.error("EstablishDLC: Error - unable to establish a DLC with DLCI = 0x%X", handle.currentDlci());
  return false;
}

bool MPXHead::ReleaseDLC(MPXOpenHead& handle) {
  if (SendDISCCommand(handle.currentDlci())) return true;
  trace_.error("ReleaseDLC: Error - unable to release the DLC with DLCI = 0x%X", handle.currentDlci());
  return false;
}

// ---- start and stop ------------------------------------------------------

bool MPXHead::switchToMultiplexerMode() {
  static constexpr uint8_t kCarriageReturns[] = {'\r', '\r', '\r', '\r'};
  static constexpr uint8_t kCmux[] = {'A', 'T', '+', 'C', 'M', 'U', 'X', '=', '0', '\r'};
  if (line_.write(kCarriageReturns) != static_cast<int>(sizeof kCarriageReturns)) {
    trace_.error("MUXStart: Send CR string failed");
    return false;
  }
  environment_.sleep(kCmuxReadPauseMs);
  // What the carriage returns made the modem say (their echo, the empty line
  // or result some modems give a bare CR) is no answer to +CMUX: it is read
  // off the line first. Flags among it mean the modem is multiplexing already,
  // unless it answers +CMUX after all: they may be the late echo of the
  // start-up probe's flags. So they count only once +CMUX went unanswered;
  // taken at once, they would wake the read thread, whose wait on the line
  // aborts the +CMUX being written.
  std::array<uint8_t, 128> answer{};
  bool flagsBefore = false;
  for (int reads = 0; reads < kCmuxReads; ++reads) {
    const int n = line_.read(answer);
    if (n <= 0) break;
    if (std::find(answer.begin(), answer.begin() + n, kFlag) != answer.begin() + n) flagsBefore = true;
  }
  cmuxUnanswered_ = true;
  if (line_.write(kCmux) != static_cast<int>(sizeof kCmux)) {
    trace_.error("MUXStart: Send AT command (+CMUX) failed");
    return false;
  }
  trace_.information("MUXStart: Waiting for modem response...");
  // The answer may come in pieces: lines are gathered until a final result
  // ends them (or flags show the multiplexer running).
  std::string lines;
  bool ok = false;
  bool refused = false;
  bool flagLast = false;
  size_t received = 0;
  // Only the reads that bring nothing count: on a busy line the answer may
  // come an octet at a time.
  for (int emptyReads = 0; !ok && !refused;) {
    const int n = line_.read(answer);
    if (n < 0) {
      trace_.error("MUXStart: Error - cannot read modem response");
      return false;
    }
    if (n == 0) {
      if (++emptyReads >= kCmuxReads) {
        trace_.error(received == 0 ? "MUXStart: Error - AT+CMUX=0 response timed out!"
                                   : "MUXStart: Error - no OK response to AT+CMUX command");
        if (received == 0 && flagsBefore) multiplexerMode_ = true;
        return false;
      }
      environment_.sleep(kCmuxReadPauseMs);
      continue;
    }
    received += static_cast<size_t>(n);
    trace_.information("MUXStart: bytes received = %d", n);
    flagLast = answer[static_cast<size_t>(n) - 1] == kFlag;
    for (int i = 0; i < n; ++i) {
      const uint8_t octet = answer[static_cast<size_t>(i)];
      if (octet == kFlag) {
        multiplexerMode_ = true;
        continue;
      }
      if (octet != '\r' && octet != '\n') {
        if (lines.size() < kCmuxAnswerScan) lines.push_back(static_cast<char>(octet));
        continue;
      }
      ok = ok || lines == "OK";
      const bool error = lines == "ERROR" || lines.starts_with("+CME ERROR");
      refused = refused || error;
      if (ok || error) cmuxUnanswered_ = false;
      lines.clear();
    }
    // The answer is looked for in its first positions: a line that streams
    // on past them without an OK gave none.
    if (received > kCmuxAnswerScan && !ok) refused = true;
  }
  if (!ok) {
    trace_.error("MUXStart: Error - no OK response to AT+CMUX command");
    return false;
  }
  modemRestartRequested_ = false;
  resynchronisationPending_ = false;
  multiplexerMode_ = true;
  environment_.sleep(120);
  if (!flagLast) environment_.sleep(1000);
  return true;
}

// A +CMUX whose answer never came may have switched the modem over all the
// same, and a modem that multiplexes takes another +CMUX for noise between
// frames and never answers it. So the control channel is opened and closed
// again first: DISC on it closes a running multiplexer down and the modem
// is back at commands; a modem at commands answers neither frame.
bool MPXHead::closeDownUnansweredMultiplexer() {
  cmuxUnanswered_ = false;
  multiplexerMode_ = true;  // the read thread takes the answers
  bool closed = true;
  if (awaitDlcAnswer(kControlDlci, kSabm | kPf, kSabmWaitMs, kSabmWaitMs) == DlcAnswer::Ua) {
    trace_.information("MUXStart: the modem multiplexes already; closing its multiplexer down");
    closed = SendDISCCommand(kControlDlci);
  }
  multiplexerMode_ = false;
  // A read still running ends before the line is read for the answer to +CMUX.
  resetReceiveState();
  if (!closed) trace_.error("MUXStart: Error - the modem's multiplexer did not close down");
  return closed;
}

bool MPXHead::openChannels(MPXOpenHead& handle) {
  const uint8_t at = handle.atDlci();
  for (Channel channel : {Channel::At, Channel::GsmData, Channel::GprsData}) {
    const uint8_t dlci = handle.dlciOf(channel);
    if (channel != Channel::At && dlci == at) continue;
    handle.setCurrentDlci(dlci);
    if (!SendSABMCommand(dlci)) {
      trace_.error("MPXStart: Error - unable to establish a DLC for the %s channel (DLCI = %d)", channelName(channel), dlci);
      handle.setCurrentDlci(at);
      return false;
    }
    if (!SendModemStatusCommand(handle)) {
      trace_.error("MPXStart: Error - unable to send MSC for the %s channel (DLCI = %d)", channelName(channel), dlci);
      handle.setCurrentDlci(at);
      return false;
    }
    trace_.information("MPXStart: Successfully connected to the %s channel", channelName(channel));
  }
  handle.setCurrentDlci(at);
  return true;
}

bool MPXHead::MUXStart() {
  trace_.information("+MPXStart");
  const bool takenAsMultiplexing = multiplexerMode_;
  if (!multiplexerMode_) {
    if (modemRestartRequested_) {
      if (cmuxUnanswered_ && !closeDownUnansweredMultiplexer()) return false;
      if (!switchToMultiplexerMode()) return false;
    } else {
      resynchronisationPending_ = false;
      multiplexerMode_ = true;
      environment_.sleep(120);
      environment_.sleep(1000);
      HDLCSendFlags();
      environment_.sleep(1000);
    }
  }
  if (!SendSABMCommand(kControlDlci)) {
    trace_.error("MPXStart: Error - unable to establish a DLC for the control channel");
    // The modem was only taken for multiplexing (by the start-up probe, whose
    // "AT" a loaded host may hear answered too late): silent on the control
    // channel, it is at commands, and the next start switches it over.
    if (takenAsMultiplexing) multiplexerMode_ = false;
    return false;
  }
  trace_.information("MPXStart: Successfully connected to the control channel");
  for (const auto& handle : handles())
    if (!openChannels(*handle)) return false;
  setChannelsEstablished(true);
  criticalErrors_.clear();
  trace_.information("-MPXStart");
  return true;
}

bool MPXHead::MPXStop() {
  for (const auto& handle : handles()) {
    const uint8_t at = handle->atDlci();
    for (Channel channel : {Channel::At, Channel::GsmData, Channel::GprsData}) {
      const uint8_t dlci = handle->dlciOf(channel);
      if (channel != Channel::At && dlci == at) continue;
      if (!SendDISCCommand(dlci)) {
        trace_.error("MPXStop: Error - unable to release the DLC for the %s channel (DLCI = %d)", channelName(channel), dlci);
        return false;
      }
    }
  }
  if (!SendDISCCommand(kControlDlci)) {
    trace_.error("MPXStop: Error - unable to release the DLC for the control channel");
    return false;
  }
  multiplexerMode_ = false;
  return true;
}

// ---- data ----------------------------------------------------------------

int MPXHead::channelWrite(MPXOpenHead& handle, std::span<const uint8_t> data) {
  if (!channelsEstablished_) {
    const int written = line_.write(data);
    if (written != static_cast<int>(data.size())) trace_.error("MPX_Write: COM write failed");
    return written;
  }
  if (!modemFlowOn_) {
    trace_.information("MPX_Write: HDLC write - all channels flowed off by modem");
    return 0;
  }
  size_t sent = 0;
  if (!HDLCWrite(addressFor(handle.currentDlci(), true), kUih, data, &sent)) {
    trace_.error("MPX_Write: HDLC write failed");
    countSent(handle, sent);
    return sent > 0 ? static_cast<int>(sent) : -1;
  }
  countSent(handle, sent);
  return static_cast<int>(sent);
}

void MPXHead::countSent(const MPXOpenHead& handle, size_t octets) {
  switch (handle.selectedChannel()) {
    case Channel::GsmData: counters_.add(TrafficCounters::GsmSent, static_cast<uint32_t>(octets)); break;
    case Channel::GprsData: counters_.add(TrafficCounters::GprsSent, static_cast<uint32_t>(octets)); break;
    case Channel::At: break;
  }
}

size_t MPXHead::read(MPXOpenHead& handle, std::span<uint8_t> out) {
  bool flowOn = false;
  const size_t n = handle.ReadData(out, flowOn);
  switch (handle.selectedChannel()) {
    case Channel::GsmData: counters_.add(TrafficCounters::GsmReceived, static_cast<uint32_t>(n)); break;
    case Channel::GprsData: counters_.add(TrafficCounters::GprsReceived, static_cast<uint32_t>(n)); break;
    case Channel::At: break;
  }
  if (flowOn) requestFlowControl(handle);
  return n;
}

void MPXHead::requestFlowControl(const MPXOpenHead& handle) {
  ControlWork work;
  work.kind = ControlWork::Kind::FlowControl;
  for (const auto& h : handles())
    if (h.get() == &handle) work.handle = h;
  queueControlWork(std::move(work));
}

void MPXHead::purgeReceive(MPXOpenHead& handle) {
  bool flowOn = false;
  handle.purge(flowOn);
  if (flowOn) requestFlowControl(handle);
}

void MPXHead::dropDialUpConnections() {
  for (const auto& handle : handles()) {
    if (handle->atDlci() != dialUpAtDlci_) continue;
    trace_.information("In response to firmware crash, connection is dropped; COM port set to AT command channel for DLCI=0x%X",
                       handle->atDlci());
    handle->selectChannel(Channel::At);
    // The restarted firmware carries no call: the carrier the port last
    // heard of is gone, and its close must not wait for it to drop.
    handle->exchangeSignalsReceived(handle->signalsReceived() & ~kV24Dv);
    handle->addEvents(EV_RLSD);
  }
}

// ---- receiving -----------------------------------------------------------

bool MPXHead::HDLCRead() {
  std::lock_guard lock(readMutex_);
  std::array<uint8_t, 64> chunk;
  while (!deviceRemoved_ && multiplexerMode_) {
    const int n = line_.readReceived(chunk);
    if (n < 0) {
      trace_.error("HDLCRead: read packet failed");
      decoder_.reset();
      return false;
    }
    if (n == 0) break;
    decoder_.push(std::span<const uint8_t>(chunk).first(static_cast<size_t>(n)));
  }
  return true;
}

void MPXHead::receive(std::span<const uint8_t> octets) {
  std::lock_guard lock(readMutex_);
  decoder_.push(octets);
}

void MPXHead::receiveInformation(uint8_t dlci, std::span<const uint8_t> information) {
  std::lock_guard lock(readMutex_);
  dataFrameReceived(dlci, information);
}

void MPXHead::resetReceiveState() {
  std::lock_guard lock(readMutex_);
  decoder_.reset();
}

void MPXHead::flagReceived() {
  // Only a wake-up waits for flags; other times this is every frame's end.
  if (wakingUp_) flagSeenSignal_->set();
}

void MPXHead::wakeUpFlagsReceived() { flagSignal_->set(); }

void MPXHead::framingError(FramingError error) {
  switch (error) {
    case FramingError::TwoOctetLength: trace_.error("HDLCRead: Packet Length detection fail"); break;
    case FramingError::ClosingFlagMissing: trace_.error("HDLCRead: Error - End of frame not found"); break;
    case FramingError::BadFcs:
      trace_.error("HDLCRead: Error - FCS check failed, invalid packet");
      flagSignal_->set();
      break;
    case FramingError::AddressWithoutEa:
    case FramingError::UnknownControl: break;  // noise between frames
  }
}

// Each frame read is dumped as it was framed, its information with every
// secret masked and without its FCS (a check over a masked PIN would narrow
// the PIN down).
void MPXHead::dumpFrame(const ReceivedFrame& frame) {
  std::vector<uint8_t> octets = {kFlag, frame.address, frame.control,
                                 static_cast<uint8_t>((frame.information.size() << 1) | 1)};
  const auto masked = dumpMasks_[frame.dlci()].mask(frame.information);
  octets.insert(octets.end(), masked.begin(), masked.end());
  octets.push_back(kFlag);
  trace_.hexDump(octets);
}

void MPXHead::frameReceived(const ReceivedFrame& frame) {
  const uint8_t dlci = frame.dlci();
  if (trace_.mask() & kTraceReadDump) dumpFrame(frame);
  // The crash announcement is acted on before, and regardless of, its FCS.
  if (dlci == kCrashRestartDlci && frame.information.size() >= 2 &&
      std::equal(std::begin(kCrashRestartMarker), std::end(kCrashRestartMarker), frame.information.begin()))
    crashRestartReceived();
  if (!frame.valid()) return;
  switch (frame.type()) {
    case kDm:
      // A response: it ends a wait, and 27.010 never answers it.
      dlcAnswerReceived(dlci, DlcAnswer::Dm, frame.pollFinal());
      return;
    case kUa:
      trace_.information("HDLCRead: Received UA");
      dlcAnswerReceived(dlci, DlcAnswer::Ua, frame.pollFinal());
      return;
    case kDisc: {
      ControlWork work;
      work.kind = ControlWork::Kind::AnswerDisc;
      work.dlci = dlci;
      queueControlWork(std::move(work));
      return;
    }
    default: break;
  }
  if (dlci == kControlDlci)
    controlFrameReceived(frame.information);
  else
    dataFrameReceived(dlci, frame.information);
}

void MPXHead::crashRestartReceived() {
  trace_.information("HDLCRead: CrashRestart Packet detected, informing HDX...");
  multiplexerMode_ = true;
  if (!flashing_) loseChannelsToCrash();
  criticalErrors_.post(CriticalErrorCode::CrashRestart);
  dropDialUpConnections();
}

void MPXHead::dlcAnswerReceived(uint8_t dlci, DlcAnswer answer, bool final) {
  std::lock_guard lock(awaitMutex_);
  if (!awaitingDlc_ || dlci != awaitedDlci_) {
    trace_.information("HDLCRead: answer for DLCI %d that nobody waits for; ignored", dlci);
    return;
  }
  // SABM goes with P set, so only a DM with F set refuses it. A DM without F
  // answers a frame the modem took while the channel was closed, such as a
  // control response that left just before a firmware restart was heard;
  // the modem's answer to the SABM is still to come.
  if (answer == DlcAnswer::Dm && !final && awaitedCommand_ == kSabm) {
    trace_.information("HDLCRead: DM without F on DLCI %d does not answer the SABM; ignored", dlci);
    return;
  }
  dlcAnswer_ = answer;
  dlcAnswerSignal_->set();
}

void MPXHead::controlFrameReceived(std::span<const uint8_t> information) {
  // A control-channel frame without information (a SABM from the modem)
  // carries no message.
  ControlMessageReader reader(information);
  while (auto message = reader.next()) {
    if (message->type() == kMsc && !message->command() && message->complete()) {
      mscResponseReceived(*message);
      continue;
    }
    ControlWork work;
    work.typeOctet = message->typeOctet;
    work.complete = message->complete();
    work.size = static_cast<uint8_t>(message->value.size());
    std::copy(message->value.begin(), message->value.end(), work.value.begin());
    queueControlWork(std::move(work));
  }
}

void MPXHead::mscResponseReceived(const ControlMessage& message) {
  if (message.value.size() < 2) return;
  const uint8_t dlci = message.value[0] >> 2;
  const uint8_t signals = message.value[1] >> 1;
  std::lock_guard lock(awaitMutex_);
  if (!awaitingMsc_ || dlci != awaitedMscDlci_) {
    trace_.information("TranslateControlMessage: MSC response for DLCI %d that nobody waits for; ignored", dlci);
    return;
  }
  if (signals != mscSignalsSent_)
    trace_.error("ControlThread: Error - Modem status response (0x%X) does not match that sent (0x%X)", signals,
                 mscSignalsSent_);
  mscResponseSignal_->set();
}

void MPXHead::dataFrameReceived(uint8_t dlci, std::span<const uint8_t> information) {
  const auto handle = handleOwning(dlci);
  if (!handle) {
    trace_.error("HDLCRead: Error - Unknown address, discarding packet");
    return;
  }
  // Only the channel the handle has selected reaches its reader.
  if (handle->currentDlci() != dlci || information.empty()) return;
  if (captureAtAnswer(*handle, dlci, information)) return;
  bool flowOff = false;
  const size_t dropped = handle->deliver(information, flowOff);
  if (dropped > 0) {
    droppedOctets_ += dropped;
    trace_.error("HDLCRead: Error - receive buffer of DLCI %d full, %zu octets dropped", dlci, dropped);
  }
  if (flowOff) requestFlowControl(*handle);
}

void MPXHead::queueControlWork(ControlWork work) {
  {
    std::lock_guard lock(controlMutex_);
    if (controlWork_.size() == kMaxControlWork) {
      trace_.error("HDLCRead: Error - control channel overrun, message dropped");
      return;
    }
    controlWork_.push_back(std::move(work));
  }
  controlSignal_->set();
}

// ---- AT executor ---------------------------------------------------------

bool MPXHead::captureAtAnswer(const MPXOpenHead& handle, uint8_t dlci, std::span<const uint8_t> information) {
  std::lock_guard lock(awaitMutex_);
  if (!atCapturing_ || atCaptureHandle_ != &handle || atCaptureDlci_ != dlci) return false;
  if (atCapture_.size() + information.size() > kMaxAtAnswer) return false;  // not an answer: the reader's data
  atCapture_.insert(atCapture_.end(), information.begin(), information.end());
  atAnswerSignal_->set();
  return true;
}

void MPXHead::endAtCapture(MPXOpenHead& handle, size_t consumed) {
  std::vector<uint8_t> rest;
  {
    std::lock_guard lock(awaitMutex_);
    atCapturing_ = false;
    atCaptureHandle_ = nullptr;
    if (consumed < atCapture_.size()) rest.assign(atCapture_.begin() + static_cast<std::ptrdiff_t>(consumed), atCapture_.end());
    atCapture_.clear();
  }
  if (rest.empty()) return;
  bool flowOff = false;
  handle.deliver(rest, flowOff);
}

AtResult MPXHead::ExecuteATa(MPXOpenHead& handle, std::span<const uint8_t> command, uint32_t timeoutMs) {
  if (!channelsEstablished_) return AtResult::Failed;
  std::lock_guard executor(atExecutorMutex_);
  {
    std::lock_guard lock(awaitMutex_);
    atCapture_.clear();
    atCaptureHandle_ = &handle;
    atCaptureDlci_ = handle.currentDlci();
    atCapturing_ = timeoutMs != 0;
    atAnswerSignal_->reset();
  }
  if (channelWrite(handle, command) != static_cast<int>(command.size())) {
    trace_.error("ExecuteATa: internalSend failed.");
    endAtCapture(handle, 0);
    return AtResult::Failed;
  }
  if (timeoutMs == 0) return AtResult::NotAwaited;
  const uint32_t start = environment_.tickCount();
  for (;;) {
    AtAnswer answer;
    bool anything = false;
    {
      std::lock_guard lock(awaitMutex_);
      answer = classifyAtAnswer(atCapture_);
      anything = !atCapture_.empty();
    }
    if (answer.result != AtResult::NotAwaited) {
      endAtCapture(handle, answer.consumed);
      return answer.result;
    }
    const uint32_t elapsed = environment_.tickCount() - start;
    if (elapsed >= timeoutMs || !atAnswerSignal_->wait(timeoutMs - elapsed)) {
      trace_.error("ExecuteATa: response timed out.");
      // An answer without a final result is not ours to keep.
      endAtCapture(handle, 0);
      return anything ? AtResult::NotAwaited : AtResult::Failed;
    }
  }
}

AtResult MPXHead::ExecuteAT(MPXOpenHead& handle, std::u16string_view command, uint32_t timeoutMs) {
  // The command goes out in the system code page through a 128-octet buffer.
  std::vector<uint8_t> octets;
  for (char16_t c : command) {
    if (c > 0xFF || octets.size() == 127) {
      trace_.error("ExecuteAT: GPRS setup command conversion failed.");
      return AtResult::Failed;
    }
    octets.push_back(static_cast<uint8_t>(c));
  }
  return ExecuteATa(handle, octets, timeoutMs);
}

// ---- control thread ------------------------------------------------------

bool MPXHead::ControlThreadStep(uint32_t timeoutMs) {
  if (!controlSignal_->wait(timeoutMs)) return false;
  for (;;) {
    ControlWork work;
    {
      std::lock_guard lock(controlMutex_);
      if (controlWork_.empty()) break;
      work = std::move(controlWork_.front());
      controlWork_.pop_front();
    }
    if (exiting_) continue;
    switch (work.kind) {
      case ControlWork::Kind::AnswerDisc:
        trace_.information("ControlThread: Received DISC control packet");
        SendUAResponse(work.dlci);
        break;
      case ControlWork::Kind::FlowControl:
        if (auto handle = work.handle.lock(); handle && !SendModemStatusCommand(*handle))
          trace_.error("HDLCRead: Error - unable to send MSC for DLCI = %d", handle->currentDlci());
        break;
      case ControlWork::Kind::Message:
        TranslateControlMessage(work);
        break;
    }
  }
  return true;
}

bool MPXHead::FlagsThreadStep(uint32_t timeoutMs) {
  if (!flagSignal_->wait(timeoutMs)) return false;
  if (!exiting_) HDLCSendFlags();
  return true;
}

void MPXHead::TranslateControlMessage(const ControlWork& work) {
  const uint8_t type = work.typeOctet & 0xFC;
  const bool command = (work.typeOctet & kCr) != 0;
  const std::span<const uint8_t> value(work.value.data(), work.size);
  // 27.010 answers commands only; a response that nobody waits for is dropped.
  if (!command) {
    trace_.information("TranslateControlMessage: response 0x%X ignored", work.typeOctet);
    return;
  }
  const bool handled = type == kPsc || type == kRls || type == kFcOff || type == kFcOn || type == kCld || type == kMsc;
  if (!handled) {
    trace_.information("TranslateControlMessage: Received unsupported control message - 0x%X", work.typeOctet);
    const uint8_t nsc[] = {static_cast<uint8_t>(work.typeOctet | kEa)};
    sendControlMessage(encodeControlMessage(kNsc, false, nsc));
    return;
  }
  if (!work.complete) {
    trace_.error("TranslateControlMessage: Error - message 0x%X longer than its frame, discarded", work.typeOctet);
    return;
  }
  switch (type) {
    case kPsc:
      trace_.information("TranslateControlMessage: Received power down message");
      sendControlMessage(encodeControlMessage(kPsc, false, {}));
      wakeUpModem();
      return;
    case kRls:
      lineStatusCommand(value);
      return;
    case kFcOff:
      trace_.information("TranslateControlMessage: GSM0710_FCOFF_MSG received!");
      modemFlowOn_ = false;
      sendControlMessage(encodeControlMessage(kFcOff, false, {}));
      return;
    case kFcOn:
      trace_.information("TranslateControlMessage: GSM0710_FCON_MSG received!");
      modemFlowOn_ = true;
      sendControlMessage(encodeControlMessage(kFcOn, false, {}));
      return;
    case kCld:
      // The modem has already closed down: answer, and close our side
      // locally instead of sending DISCs it will never answer.
      sendControlMessage(encodeControlMessage(kCld, false, {}));
      multiplexerMode_ = false;
      setChannelsEstablished(false);
      return;
    case kMsc:
      modemStatusCommand(value);
      return;
    default: return;
  }
}

void MPXHead::wakeUpModem() {
  flagSeenSignal_->reset();
  wakingUp_ = true;
  bool answered = false;
  for (int round = 0; round < kWakeUpRounds && !exiting_ && !answered; ++round) {
    if (!HDLCSendFlags()) break;
    answered = flagSeenSignal_->wait(kWakeUpRoundMs);
  }
  wakingUp_ = false;
  if (!answered) trace_.error("TranslateControlMessage: Error - modem did not answer the wake-up flags");
}

void MPXHead::lineStatusCommand(std::span<const uint8_t> value) {
  if (value.size() < 2) return;
  const uint8_t dlci = value[0] >> 2;
  const uint8_t status = value[1] >> 1;
  std::shared_ptr<MPXOpenHead> handle;
  for (const auto& h : handles())
    if (h->currentDlci() == dlci) handle = h;
  if (!handle) {
    trace_.error("TranslateControlMessage: Error - Unknown address, discarding message");
    return;
  }
  const uint8_t response[] = {dlciOctet(dlci), signalOctet(status)};
  sendControlMessage(encodeControlMessage(kRls, false, response));
  if (status & 0x02) handle->addEvents(EV_ERR);
}

void MPXHead::modemStatusCommand(std::span<const uint8_t> value) {
  if (value.size() < 2) return;
  const uint8_t dlci = value[0] >> 2;
  const uint8_t signals = value[1] >> 1;
  const auto handle = handleOwning(dlci);
  if (!handle) {
    trace_.error("TranslateControlMessage: Error - Unknown address, discarding message");
    return;
  }
  const std::optional<uint8_t> breakOctet = value.size() >= 3 ? std::optional<uint8_t>(value[2]) : std::nullopt;
  // The port's channel follows the carrier before the carrier shows in the
  // port's modem status: a client that sees it may write at once.
  const uint8_t changed = handle->signalsReceived() ^ signals;
  if (changed & kV24Dv) {
    if (!(signals & kV24Dv)) {
      handle->selectChannel(Channel::At);
      trace_.information("COM port set to AT command channel");
    } else if (gprsActive_) {
      handle->selectChannel(Channel::GprsData);
      trace_.information("COM port set to GPRS data channel");
    } else {
      handle->selectChannel(Channel::GsmData);
      trace_.information("COM port set to GSM data channel");
      trace_.information("TranslateControlMessage: informing HDX of GSM start...");
      criticalErrors_.post(CriticalErrorCode::GsmDataStart);
    }
  }
  handle->exchangeSignalsReceived(signals);
  sendControlMessage(encodeMscResponse(dlci, signals, breakOctet));
  uint32_t events = 0;
  if (changed & kV24Fc)
    trace_.information((signals & kV24Fc) ? "Received MSC with FC bit set!" : "Received MSC with FC bit reset!");
  if (changed & kV24Rtr) events |= EV_CTS;
  if (changed & kV24Rtc) events |= EV_DSR;
  if (changed & kV24Ic) events |= EV_RING;
  if (changed & kV24Dv) events |= EV_RLSD;
  handle->addEvents(events);
}

}  // namespace chanmux
