// The operator list: entries in the modem's order, owned by the list.
#pragma once

#include "Container.h"
#include "OperatorImpl.h"
#include "PointerArray.h"

class OperatorList : public GSM::Container<GSM::Operator*> {
 public:
  OperatorList() = default;
  OperatorList(const OperatorList&) = delete;
  OperatorList& operator=(const OperatorList&) = delete;
  ~OperatorList() { clear(); }

  int size() const override { return entries_.count(); }
  int capacity() const override { return entries_.capacity(); }
  GSM::Operator* get(int index) const override { return at(index); }
  OperatorImpl* at(int index) const {
    return index >= 0 && index < entries_.count() ? entries_.at(index) : nullptr;
  }

  // False, with the entry not taken, when the list cannot grow.
  bool append(OperatorImpl* entry) { return entries_.append(entry); }
  void clear() {
    while (OperatorImpl* entry = entries_.takeFirst()) delete entry;
  }
  // Moves every entry of `other` to the end of this list.
  void takeAll(OperatorList& other) {
    while (OperatorImpl* entry = other.entries_.takeFirst()) {
      if (!entries_.append(entry)) delete entry;
    }
  }

 private:
  PointerArray<OperatorImpl> entries_;
};
