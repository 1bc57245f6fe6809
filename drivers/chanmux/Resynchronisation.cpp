#include "Resynchronisation.h"

#include <array>
#include <string_view>

#include "ModemProbe.h"

namespace chanmux {
namespace {

constexpr uint8_t kFlags[] = {kFlag, kFlag, kFlag, kFlag};
constexpr uint8_t kAt[] = {'A', 'T', '\r'};
constexpr uint32_t kProbeReadConstantMs = 200;
constexpr uint32_t kNormalReadConstantMs = 100;
constexpr uint32_t kAfterFlagsMs = 50;
// After a power-down the modem may take a while to speak again.
constexpr uint32_t kAfterPowerDownMs = 6000;
constexpr size_t kFlagAnswerSize = 128;
constexpr size_t kAtAnswerSize = 80;

}  // namespace

Resynchronisation::Resynchronisation(MPXHead& head, SerialLine& line, ResyncPort& port, MuxSignal& insertion,
                                     MuxEnvironment& environment, TraceLog& trace)
    : head_(head), line_(line), port_(port), insertion_(insertion), environment_(environment), trace_(trace) {}

bool Resynchronisation::reopen() {
  for (int timeouts = 0;;) {
    if (port_.openParentPort()) return true;
    trace_.error("ParentPortMonitor: Error - Failed to reopen the parent port!!!!!");
    trace_.information("ParentPortMonitor: waiting for insertion event");
    if (!insertion_.wait(kInsertionWaitMs)) {
      trace_.error("ParentPortMonitor(SC_ReInit) timed out waiting for hMonitoredInsertionEvent");
      if (++timeouts == kReopenAttempts) {
        head_.criticalErrors().post(CriticalErrorCode::ReinitTimeout);
        return false;
      }
      continue;
    }
    insertion_.reset();
    trace_.information("ParentPortMonitor(SC_ReInit) finally, received hMonitoredInsertionEvent");
    if (head_.exiting()) return false;
  }
}

void Resynchronisation::crashRestart(const char* what) {
  trace_.information("ParentPortMonitor: CrashRestart %s detected, informing HDX...", what);
  head_.setMultiplexerMode(true);
  // After a resume the jacket is the one the dial-up port's user had; after a
  // re-insertion the port is lost to its user as for any re-insertion.
  if (port_.resumed())
    head_.loseChannelsToCrash();
  else
    head_.setChannelsEstablished(false);
  head_.criticalErrors().post(CriticalErrorCode::CrashRestart);
  head_.dropDialUpConnections();
}

size_t Resynchronisation::readAnswer(std::span<uint8_t> buffer, bool (*whole)(std::span<const uint8_t>)) {
  const int n = readProbeAnswer(line_, buffer, whole);
  if (n < 0) {
    trace_.error("ParentPortMonitor: read bytes failed!!!");
    return 0;  // a failed read counts as silence
  }
  return static_cast<size_t>(n);
}

std::span<const uint8_t> Resynchronisation::takeCutRing(std::span<const uint8_t> answer) {
  static constexpr std::string_view kRing = "RING";
  const std::string_view text(reinterpret_cast<const char*>(answer.data()), answer.size());
  const size_t ring = text.find(kRing);
  // A whole frame (opening flag, address, control, length, "\r\n") is the
  // decoder's to take.
  if (ring == std::string_view::npos || (ring >= 6 && answer[ring - 6] == kFlag)) return answer;
  const size_t closing = text.find(static_cast<char>(kFlag), ring + kRing.size());
  if (closing == std::string_view::npos) return answer;
  const uint8_t dlci = ring >= 5 ? static_cast<uint8_t>(answer[ring - 5] >> 2) : head_.unsolicitedDlci();
  const size_t start = ring >= 2 ? ring - 2 : 0;
  // The octet before the closing flag is the frame's check sequence.
  const size_t size = closing - 1 - start;
  trace_.information("ParentPortMonitor: RING frame without its head, %zu octets to DLCI %d", size, dlci);
  head_.receiveInformation(dlci, answer.subspan(start, size));
  return answer.subspan(closing);
}

void Resynchronisation::takeAnswer(std::span<const uint8_t> answer) {
  // Whatever the modem sent is decoded as it stands, so every frame in it
  // reaches its channel (a "+CLIP:" after the "RING" as well); a ring that
  // woke the handheld is reported from the ring indicator itself.
  if (port_.modemStatusRegister() & kRingIndicator) {
    trace_.information("ParentPortMonitor: RING bit set");
    for (const auto& handle : head_.handles())
      if (handle->currentDlci() == head_.unsolicitedDlci()) handle->addEvents(EV_RING);
    // A read still in flight when the handheld went to sleep may have taken
    // the head of the frame that carries the ring, and the decoder would pass
    // over the rest: its text goes to its channel all the same.
    answer = takeCutRing(answer);
  }
  head_.receive(answer);
  head_.setMultiplexerMode(true);
  // After a suspend the modem kept its channels; after a re-insertion it did not.
  head_.setChannelsEstablished(port_.resumed());
}

void Resynchronisation::ParentPortMonitor() {
  head_.setPowerDownSeen(false);
  port_.closeParentPort();
  head_.setChannelsEstablished(false);
  head_.setMultiplexerMode(true);
  if (!reopen()) return;
  port_.raiseDtrAndRts();

  // The modem's firmware marks a crash in octet 0 of the card's attribute
  // memory, and only the card's reset sequence clears it: the driver reads
  // the mark but never writes it. So the driver remembers that it reported
  // the mark and reports it again only after it has read clear once (after a
  // reset of the modem); otherwise every later re-synchronisation (every
  // resume) would report the same crash and drop the dial-up connection again.
  const auto marker = port_.crashMarker();
  if (marker && *marker != kCrashMarker) crashReported_ = false;
  trace_.information("ParentPortMonitor: lpbPelmoxMemory[0x3fe] = 0x%X", marker ? *marker : 0xFFu);
  if (marker == kCrashMarker && !crashReported_) {
    crashReported_ = true;
    crashRestart("condition ([0x3ff]=0xaa)");
  } else {
    head_.resetReceiveState();
    if (line_.write(kFlags) != static_cast<int>(sizeof kFlags)) trace_.error("ParentPortMonitor: write flags failed(1)");
    port_.setReadTotalConstant(kProbeReadConstantMs);
    environment_.sleep(kAfterFlagsMs);
    std::array<uint8_t, kFlagAnswerSize> answer{};
    size_t n = readAnswer(answer, isWholeFlagsAnswer);
    port_.setReadTotalConstant(kNormalReadConstantMs);
    if (n == 0 && head_.powerDownSeen()) {
      environment_.sleep(kAfterPowerDownMs);
      trace_.information("ParentPortMonitor: trying to read again");
      n = readAnswer(std::span(answer).first(kAtAnswerSize), isWholeFlagsAnswer);
    }
    const auto read = std::span<const uint8_t>(answer).first(n);
    if (n > 0) {
      if (containsCrashRestart(read))
        crashRestart("Packet");
      else
        takeAnswer(read);
    } else {
      // A power-down came while this ran: the next insertion starts over.
      if (head_.powerDownSeen()) return;
      if (line_.write(kAt) != static_cast<int>(sizeof kAt))
        trace_.error("ParentPortMonitor: Error - Failed to write \"AT\" to firmware!!!!!");
      const size_t m = readAnswer(std::span(answer).first(kAtAnswerSize), isWholeAtAnswer);
      const auto atAnswer = std::span<const uint8_t>(answer).first(m);
      if (m > 0 && containsCrashRestart(atAnswer)) {
        crashRestart("Packet");
      } else {
        switch (classifyProbeAnswer(atAnswer)) {
          case ProbeAnswer::Multiplexer:
            head_.setMultiplexerMode(true);
            head_.setChannelsEstablished(true);
            break;
          case ProbeAnswer::CommandMode:
            head_.setMultiplexerMode(false);
            head_.setChannelsEstablished(false);
            break;
          case ProbeAnswer::Unrecognised:
            if (!port_.cardRemoved()) {
              trace_.error("ParentPortMonitor: device did not respond OK to AT!!");
              head_.criticalErrors().post(CriticalErrorCode::NoAtAnswer);
            }
            break;
          case ProbeAnswer::Silent:
            if (head_.powerDownSeen()) return;
            if (!port_.cardRemoved()) {
              head_.setMultiplexerMode(true);
              head_.setChannelsEstablished(true);
              head_.criticalErrors().post(CriticalErrorCode::DeviceBack);
            }
            break;
        }
      }
    }
  }
  if (port_.cardRemoved()) return;
  head_.setDeviceRemoved(false);
  if (port_.cardRemoved()) return;
  trace_.information("ParentPortMonitor informing all clients that device is back.");
  port_.deviceBack();
}

}  // namespace chanmux
