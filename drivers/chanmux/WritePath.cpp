#include "WritePath.h"

#include <algorithm>
#include <string_view>

#include "DialUpConfig.h"

namespace chanmux {
namespace {

// A channel the modem holds with FC is retried for up to 10.5 s.
constexpr uint32_t kFlowWaitStepMs = 15;
constexpr int kFlowWaitSteps = 700;
constexpr uint32_t kSetupTimeoutMs = 8000;
constexpr std::string_view kDial = "ATD";
constexpr std::string_view kAtx = "ATX";
constexpr std::string_view kGprs = "GPRS";
// Puts the modem into the state the dial-up stack expects before any dial.
constexpr std::string_view kResetLine = "ATZE0V1&C1&D2X4S7=255\r";
constexpr std::string_view kGprsDialLine = "ATD*99***1#\r";
constexpr std::string_view kLocalOk = "\r\nOK\r\n";
constexpr std::string_view kLocalError = "\r\nERROR\r\n";

std::span<const uint8_t> octetsOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool contains(std::span<const uint8_t> data, std::string_view pattern) {
  return std::search(data.begin(), data.end(), pattern.begin(), pattern.end(),
                     [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }) != data.end();
}

}  // namespace

WritePath::WritePath(MPXHead& head, MuxEnvironment& environment, DialUpDirectory& directory, TraceLog& trace)
    : head_(head), environment_(environment), directory_(directory), trace_(trace) {}

void WritePath::resetGprsMatch() {
  std::lock_guard lock(matchMutex_);
  gprsMatched_ = 0;
}

int WritePath::write(MPXOpenHead& handle, std::span<const uint8_t> data) {
  for (int step = 0; handle.signalsReceived() & kV24Fc; ++step) {
    if (step == kFlowWaitSteps) {
      trace_.error("MPX_Write, FC bit is set; this virtual channel is unable to accept data.");
      return 0;
    }
    environment_.sleep(kFlowWaitStepMs);
  }
  if (!watched(handle)) return head_.channelWrite(handle, data);
  return watchedWrite(handle, data);
}

bool WritePath::watched(const MPXOpenHead& handle) const {
  return handle.selectedChannel() == Channel::At && handle.currentDlci() == head_.dialUpAtDlci() &&
         head_.channelsEstablished();
}

int WritePath::watchedWrite(MPXOpenHead& handle, std::span<const uint8_t> data) {
  const int length = static_cast<int>(data.size());
  const bool dial = contains(data, kDial);
  if (dial) {
    trace_.information("^^MPX_Write: Dial string detected.");
    if (head_.ExecuteATa(handle, octetsOf(kResetLine), kSetupTimeoutMs) != AtResult::Ok) {
      trace_.error("MPX_Write, executing %.*s failed.", static_cast<int>(kResetLine.size() - 1), kResetLine.data());
      answerLocally(handle, kLocalError);
      return length;
    }
    const auto saved = handle.savedWrite();
    if (!saved.empty() && head_.ExecuteATa(handle, saved, kSetupTimeoutMs) != AtResult::Ok) {
      trace_.error("MPX_Write, executing saved command failed.");
      answerLocally(handle, kLocalError);
      return length;
    }
  }
  if (contains(data, kAtx)) {
    trace_.information("^^MPX_Write: ATX string detected; do not send it down; respond OK.");
    answerLocally(handle, kLocalOk);
    return length;
  }
  // A dial (also the end of one split over writes) is never saved: replaying
  // it before the next dial would dial the old number again.
  const auto afterGprs = matchGprs(data);
  if (!afterGprs) {
    if (!dial) handle.setSavedWrite(data);
    head_.setGprsActive(false);
    return head_.channelWrite(handle, data);
  }
  return interceptGprsDial(handle, data.subspan(*afterGprs), length);
}

std::optional<size_t> WritePath::matchGprs(std::span<const uint8_t> data) {
  std::lock_guard lock(matchMutex_);
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == static_cast<uint8_t>(kGprs[gprsMatched_])) {
      if (++gprsMatched_ == kGprs.size()) {
        gprsMatched_ = 0;
        return i + 1;
      }
    } else {
      // "GPRS" repeats no prefix of itself, so only its first letter can
      // start a new match at the octet that broke the old one.
      gprsMatched_ = data[i] == static_cast<uint8_t>(kGprs[0]) ? 1 : 0;
    }
  }
  return std::nullopt;
}

int WritePath::interceptGprsDial(MPXOpenHead& handle, std::span<const uint8_t> rest, size_t length) {
  const int taken = static_cast<int>(length);
  uint32_t index = 0;
  size_t i = 0;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
    index = index * 10 + (rest[i] - '0');
    if (index > 0xFFFF) break;
  }
  if (i == rest.size()) return 0;  // the line goes on in a later write: nothing sent yet
  if (rest[i] != '\r' || index > 0xFFFF) {
    trace_.error("MPX_Write: malformed GPRS dial string");
    answerLocally(handle, kLocalError);
    return taken;
  }
  // An entry that cannot be read fails the dial: going on would set up the
  // context of whatever entry was dialled before.
  const auto name = directory_.entryName(static_cast<uint16_t>(index));
  if (!name) {
    trace_.error("MPX_Write: getNameByIndex failed. index=%u", index);
    answerLocally(handle, kLocalError);
    return taken;
  }
  if (!directory_.hasPhoneBookEntry(*name)) {
    trace_.error("MPX_Write, RasGetEntryProperties failed.");
    answerLocally(handle, kLocalError);
    return taken;
  }
  const auto value = directory_.deviceConfig(*name);
  const auto config = value ? parseDeviceConfig(*value) : std::nullopt;
  if (!config) {
    trace_.error(value ? "MPX_Write, HDDevCfg malformed." : "MPX_Write, RegQueryValueEx failed.");
    answerLocally(handle, kLocalError);
    return taken;
  }
  if (config->kind != kGprsEntryKind) return 0;
  for (const std::string& line : {gprsContextLine(*config), gprsQualityLine(*config)}) {
    if (head_.ExecuteATa(handle, octetsOf(line), kSetupTimeoutMs) != AtResult::Ok) {
      trace_.error("MPX_Write, executing %.*s failed.", static_cast<int>(line.size() - 1), line.data());
      answerLocally(handle, kLocalError);
      return taken;
    }
  }
  if (head_.ExecuteATa(handle, octetsOf(kGprsDialLine), 0) != AtResult::NotAwaited) {
    trace_.error("MPX_Write, executing ATD*99***1# failed.");
    answerLocally(handle, kLocalError);
    return taken;
  }
  head_.setGprsActive(true);
  head_.criticalErrors().post(CriticalErrorCode::GprsStart);
  trace_.information("MPX_Write: informing HDX of GPRS start...");
  return taken;
}

void WritePath::answerLocally(MPXOpenHead& handle, std::string_view text) {
  trace_.information("Inserting %zu bytes in read buffer of %p.", text.size(), static_cast<void*>(&handle));
  bool flowOff = false;
  handle.deliver(octetsOf(text), flowOff);
}

}  // namespace chanmux
