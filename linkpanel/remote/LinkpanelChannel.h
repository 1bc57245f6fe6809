// The applet's end of the cross-process channel to the main program: the
// requests of its device, log and statistics pages, and a listener thread
// that hands the main program's callbacks to the page registered for them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>

#include "ChannelListener.h"
#include "IpcClient.h"

namespace linkpanel {

class RemoteAttachHistory;
class RemoteStatistics;
class RemoteDeviceSettings;

class LinkpanelChannel : public IpcClient {
 public:
  // Opens the main program's channel; connected when that worked.
  LinkpanelChannel();
  ~LinkpanelChannel() override;

  // The one channel of this process, null when none exists.
  static LinkpanelChannel* instance();

  // Starts the listener; false when the channel is not connected.
  bool StartListener();
  // Cancels the wait for callbacks and waits for the listener to end.
  void StopListener();
  bool IsConnected() const { return connected_; }

  // Sends request `code` with `arguments` and waits up to `waitMs`: the
  // answer, or null when it was not delivered or not answered in time.
  IpcMessage* ask(int32_t code, std::initializer_list<int32_t> arguments, DWORD waitMs);

  // The page objects that take the callbacks; null clears. A callback for
  // a kind without a registered object is dropped.
  void setHistoryListener(RemoteAttachHistory* listener);
  void setStatisticsListener(RemoteStatistics* listener);
  void setDeviceListener(RemoteDeviceSettings* listener);

 protected:
  // On the listener thread, under the registrations' lock: a page object is
  // not destroyed while its callback runs.
  int32_t onCallback(IpcMessage& message) override;

 private:
  bool connected_;
  ChannelListener listener_;
  std::mutex listenersGuard_;
  RemoteAttachHistory* history_ = nullptr;
  RemoteStatistics* statistics_ = nullptr;
  RemoteDeviceSettings* device_ = nullptr;
};

}  // namespace linkpanel
