// A network registration status (network 0 GSM, 1 GPRS) for the device object
// on the user-interface thread. Once the GSM network is no longer being
// searched, the first request deferred until then is run.
#pragma once

#include "Event.h"

class NetStatusEvent : public Event {
 public:
  static constexpr int kGsm = 0;
  // The registration status "not registered, searching".
  static constexpr int kSearching = 2;

  NetStatusEvent(int network, int status) : network_(network), status_(status) {}

  void dispatch() override;
  int getNetwork() const { return network_; }
  int getStatus() const { return status_; }

 private:
  int network_;
  int status_;
};

// Posts the status from any thread.
void postNetStatusEvent(int network, int status);
