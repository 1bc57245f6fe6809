// The library-wide cell-broadcast service: its handlers, and the folder's
// availability and subscription.
#pragma once

#include <vector>

#include "CellBroadcast.h"

class CellBroadcastImpl {
 public:
  static CellBroadcastImpl* get();

  EventHandlerList<GSM::CellBroadcast::EventHandler>& handlers() { return handlers_; }

  // User-interface thread: every handler in list order.
  void signalMessage(int channel);
  void signalSubscription(const std::vector<Utilities::Range>& channels, const std::vector<Utilities::Range>& languages);
  // The folder drops what the new subscription no longer takes, then the
  // handlers are told.
  void applyAndSignalSubscription(const std::vector<Utilities::Range>& channels,
                                  const std::vector<Utilities::Range>& languages);
  void signalFailure(const GSM::Result& result);
  void setFolderAvailable(bool available);

 private:
  EventHandlerList<GSM::CellBroadcast::EventHandler> handlers_;
};
