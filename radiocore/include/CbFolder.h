// The cell-broadcast folder for clients: walk the channels from firstChannel
// to lastChannel with get.
#pragma once

#include "CbMessage.h"

namespace GSM {

class CbFolder {
 public:
  virtual ~CbFolder() = default;
  // Channels with a complete message; 0 while the folder is not available.
  virtual int size() const;
  virtual int capacity() const { return 2; }
  // A new copy the caller deletes; null while unavailable or when the channel
  // has no complete message.
  virtual CbMessage* get(int channel) const;

  static int firstChannel() { return 0; }
  static int lastChannel() { return 999; }
};

}  // namespace GSM
