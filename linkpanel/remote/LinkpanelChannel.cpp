#include "LinkpanelChannel.h"

#include <atomic>

#include "IpcCodes.h"
#include "Remote.h"

namespace linkpanel {
namespace {

std::atomic<LinkpanelChannel*> theChannel{nullptr};

}  // namespace

LinkpanelChannel::LinkpanelChannel() : connected_(status() == ipc::kIpcOk), listener_(*this) { theChannel = this; }

LinkpanelChannel::~LinkpanelChannel() {
  StopListener();
  LinkpanelChannel* self = this;
  theChannel.compare_exchange_strong(self, nullptr);
}

LinkpanelChannel* LinkpanelChannel::instance() { return theChannel; }

bool LinkpanelChannel::StartListener() {
  if (!connected_) return false;
  listener_.Start();
  return true;
}

void LinkpanelChannel::StopListener() {
  if (connected_) listener_.Stop();
}

IpcMessage* LinkpanelChannel::ask(int32_t code, std::initializer_list<int32_t> arguments, DWORD waitMs) {
  if (!connected_) return nullptr;
  IpcMessage& message = newRequest(code);
  for (int32_t argument : arguments) message.writeInt(argument);
  if (request(waitMs) != ipc::kIpcOk) return nullptr;
  return &answer();
}

void LinkpanelChannel::setHistoryListener(RemoteAttachHistory* listener) {
  std::lock_guard<std::mutex> guard(listenersGuard_);
  history_ = listener;
}

void LinkpanelChannel::setStatisticsListener(RemoteStatistics* listener) {
  std::lock_guard<std::mutex> guard(listenersGuard_);
  statistics_ = listener;
}

void LinkpanelChannel::setDeviceListener(RemoteDeviceSettings* listener) {
  std::lock_guard<std::mutex> guard(listenersGuard_);
  device_ = listener;
}

int32_t LinkpanelChannel::onCallback(IpcMessage& message) {
  std::lock_guard<std::mutex> guard(listenersGuard_);
  switch (message.code()) {
    case ipc::kCallbackHistoryUpdated:
      if (history_) history_->OnHistoryUpdated();
      break;
    case ipc::kCallbackAttachUpdated:
      if (history_) history_->OnAttachUpdated(message.readInt());
      break;
    case ipc::kCallbackNewAttach:
      if (history_) history_->OnNewAttach(message.readInt());
      break;
    case ipc::kCallbackStatistics:
      if (statistics_) statistics_->OnStatisticsUpdated();
      break;
    case ipc::kCallbackSettingDone:
      if (device_) device_->OnSettingDone();
      break;
    case ipc::kCallbackSettingFailed:
      if (device_) {
        message.readInt();
        setRemoteErrorText(message.readText());
        RemoteResult failed;
        failed.function = ipc::kRequestDeviceSettings;
        failed.error = kRemoteTextError;
        device_->OnSettingFailed(failed);
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace linkpanel
