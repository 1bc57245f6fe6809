#include "Remote.h"

#include <mutex>

#include "IpcCodes.h"
#include "LinkpanelChannel.h"
#include "afx/CString.h"

namespace linkpanel {
namespace {

// The waits for the main program's answers: the log's reset works through
// its whole store and is given longer.
constexpr DWORD kAnswerWaitMs = 200;
constexpr DWORD kLogResetWaitMs = 500;

std::mutex errorTextGuard;
std::u16string errorText;

IpcMessage* ask(int32_t code, std::initializer_list<int32_t> arguments, DWORD waitMs = kAnswerWaitMs) {
  LinkpanelChannel* channel = LinkpanelChannel::instance();
  return channel ? channel->ask(code, arguments, waitMs) : nullptr;
}

int32_t askInt(int32_t code, std::initializer_list<int32_t> arguments) {
  IpcMessage* answer = ask(code, arguments);
  return answer ? answer->readInt() : 0;
}

RemoteResult result(int32_t code, int32_t sub, int32_t error) {
  RemoteResult r;
  r.function = code;
  r.source = sub;
  r.error = error;
  return r;
}

// A reset: delivered is done.
RemoteResult reset(int32_t code, DWORD waitMs) {
  return result(code, 2, ask(code, {2}, waitMs) ? 0 : kCommunicationError);
}

// A setting: accepted (1), or refused with the main program's text.
RemoteResult set(int32_t sub, int32_t value) {
  IpcMessage* answer = ask(ipc::kRequestDeviceSettings, {sub, value});
  if (!answer) return result(ipc::kRequestDeviceSettings, sub, kCommunicationError);
  if (answer->readInt() != 0) return result(ipc::kRequestDeviceSettings, sub, 0);
  setRemoteErrorText(answer->readText());
  return result(ipc::kRequestDeviceSettings, sub, kRemoteTextError);
}

std::u16string text(const WCHAR* given) { return given ? std::u16string(given) : std::u16string(); }

}  // namespace

void setRemoteErrorText(const WCHAR* text) {
  std::lock_guard<std::mutex> guard(errorTextGuard);
  errorText = text ? text : u"";
}

std::u16string RemoteResult::GetErrorMessage() const {
  if (error == 0) return {};
  if (error == kRemoteTextError) {
    std::lock_guard<std::mutex> guard(errorTextGuard);
    return errorText;
  }
  CString message;
  if (error < 0 || !message.LoadString(static_cast<UINT>(error))) message.LoadString(kUnknownErrorString);
  return std::u16string(static_cast<LPCWSTR>(message));
}

// ---- Attach history ---------------------------------------------------------------

RemoteAttachHistory::RemoteAttachHistory() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setHistoryListener(this);
}

RemoteAttachHistory::~RemoteAttachHistory() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setHistoryListener(nullptr);
}

int RemoteAttachHistory::Size() { return askInt(ipc::kRequestAttachHistory, {0}); }

const RemoteAttach* RemoteAttachHistory::Get(int index) {
  static RemoteAttach record;
  IpcMessage* answer = ask(ipc::kRequestAttachHistory, {1, index});
  if (!answer || answer->readInt() != 1) return nullptr;
  record.attachTime = text(answer->readText());
  record.detachTime = text(answer->readText());
  record.duration = text(answer->readText());
  record.durationSeconds = answer->readInt();
  record.gprs = answer->readInt() == 1;
  return &record;
}

RemoteResult RemoteAttachHistory::Reset() { return reset(ipc::kRequestAttachHistory, kLogResetWaitMs); }

// ---- Statistics -------------------------------------------------------------------

RemoteStatistics::RemoteStatistics() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setStatisticsListener(this);
}

RemoteStatistics::~RemoteStatistics() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setStatisticsListener(nullptr);
}

int32_t RemoteStatistics::GetInformation(int item) { return askInt(ipc::kRequestStatistics, {0, item}); }

std::u16string RemoteStatistics::GetResetTime() {
  IpcMessage* answer = ask(ipc::kRequestStatistics, {1});
  return answer ? text(answer->readText()) : std::u16string();
}

RemoteResult RemoteStatistics::Reset() { return reset(ipc::kRequestStatistics, kAnswerWaitMs); }

// ---- Device settings --------------------------------------------------------------

RemoteDeviceSettings::RemoteDeviceSettings() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setDeviceListener(this);
}

RemoteDeviceSettings::~RemoteDeviceSettings() {
  if (auto* channel = LinkpanelChannel::instance()) channel->setDeviceListener(nullptr);
}

bool RemoteDeviceSettings::IsConnectionInProgress() { return askInt(ipc::kRequestDeviceSettings, {0}) != 0; }
int32_t RemoteDeviceSettings::GetBandMode() { return askInt(ipc::kRequestDeviceSettings, {1}); }
RemoteResult RemoteDeviceSettings::SetBandMode(int32_t mode) { return set(2, mode); }
int32_t RemoteDeviceSettings::GetGprsClass() { return askInt(ipc::kRequestDeviceSettings, {3}); }
RemoteResult RemoteDeviceSettings::SetGprsClass(int32_t gprsClass) { return set(4, gprsClass); }
bool RemoteDeviceSettings::IsDataConnectionActive() { return askInt(ipc::kRequestDeviceSettings, {5}) != 0; }

}  // namespace linkpanel
