// The operator list: entries in the modem's order, owned by the list.
#pragma once

#include "Container.h"
#include "OperatorImpl.h"

class OperatorList : public GSM::Container<GSM::Operator*> {
 public:
  OperatorList() = default;
  ~OperatorList() { clear(); }

  int capacity() override { return items_.capacity(); }
  // Null outside 0 to size - 1.
  OperatorImpl* at(int index) { return static_cast<OperatorImpl*>(get(index)); }

  // False, with the entry not taken, when the list cannot grow.
  bool append(OperatorImpl* entry) { return items_.append(entry); }
  void clear() {
    while (GSM::Operator* entry = items_.takeFirst()) delete static_cast<OperatorImpl*>(entry);
  }
  // Moves every entry of `other` to the end of this list.
  void takeAll(OperatorList& other) {
    while (GSM::Operator* entry = other.items_.takeFirst()) {
      if (!items_.append(entry)) delete static_cast<OperatorImpl*>(entry);
    }
  }
};
