// The way every outgoing call goes: dials at once, or keeps one request
// while the network is being searched and dials it at the next change of the
// registration. A dialled service string is executed instead, and a
// line-identification prefix decides for this one call whether the own
// number is shown.
#pragma once

#include <memory>

#include "ContactImpl.h"
#include "Result.h"

class PendingDial {
 public:
  static PendingDial& instance();
  // For the network-status event; never null.
  static PendingDial* get() { return &instance(); }

  // Runs the deferred request, if any.
  GSM::Result dial() { return dial(true, nullptr); }
  GSM::Result dial(bool runPending, GSM::Contact* contact);
  void clear();
  // 0 nothing to do, 1 deferred, 2 dial now.
  int checkPending(bool runPending);
  bool isPending() const { return pending_; }

 private:
  PendingDial() = default;

  bool pending_ = false;
  std::unique_ptr<ContactImpl> contact_;
};
