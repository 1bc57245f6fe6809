// The table of current calls: seven places, one per modem call index (index n
// lives in place n - 1), and the multiparty flag. One global instance is the
// model, written on the user-interface thread only; commands carry private
// copies without call objects. Index 8 stands for all calls.
#pragma once

#include "CallEntry.h"
#include "Result.h"

class AtStream;

class CallTable {
 public:
  static constexpr int kPlaces = 7;
  static constexpr int kAllCalls = 8;

  CallTable() = default;
  CallTable(const CallTable&) = delete;
  CallTable& operator=(const CallTable&) = delete;

  static CallTable& global();

  int count() const;
  int countInState(int state) const;
  bool contains(int index) const { return entry(index) != nullptr; }
  // The only entry in that state; 8 when two or more have it; 0 when none.
  int findByState(int state) const;
  // The first index of an entry in that state other than `exceptIndex`; 0 when none.
  int findOther(int state, int exceptIndex) const;
  // Null for an empty or out-of-range index.
  const CallEntry* entry(int index) const;
  CallEntry* entry(int index);
  // 4270 for an empty or out-of-range index.
  GSM::Result getEntry(int index, const CallEntry*& found) const;
  // The index of the entry whose call has that identifier; 0 when none.
  int findById(uint32_t id) const;
  // The index of the entry that owns that call object; 0 when none.
  int findByCall(const CallImpl* call) const;
  CallImpl* getCall(int index) const;

  // Into the first free place, whose index it takes; the call object moves
  // into the table. 4269 when all places are filled (the entry keeps its call).
  GSM::Result add(CallEntry& newEntry);
  // Empties the place; the call object is deleted when asked, otherwise
  // handed back. Null for index 8 or an empty place.
  CallImpl* remove(int index, bool deleteCall);
  int removeInState(int state);
  // For index 8: when two or more entries are active or held, every active
  // entry (or with fewer than two active, every held entry) takes the state.
  void setState(int index, int state);
  int changeStates(int from, int to);
  void copyWithoutCalls(const CallTable& other);
  void copyStates(const CallTable& other);
  // One place's fields from another table, without its call object.
  void copyPlace(int index, const CallTable& other);
  void clear();

  bool isMultiparty() const { return multiparty_; }
  void setMultiparty(bool on) { multiparty_ = on; }

  // The modem's list ("AT+CLCC") into this table, replacing what it held.
  void readFromModem(AtStream& stream);
  // Reads the modem's list and takes its values place by place; the call
  // objects come from the list when `takeNew`, else stay. True when the
  // list differs.
  bool refresh(AtStream& stream, bool takeNew);
  // Applies a command's copy to this (the global) table; true when it
  // changed. A dialled call the copy lacks may wait for its final report
  // (PhoneImpl::endUnlisted).
  bool reconcile(const CallTable& copy, bool userEnded, bool afterFinalReport = false);

 private:
  // False when the modem's answer failed or held a line this table cannot
  // take (an index outside 1 to 7, a state outside 0 to 5, missing fields).
  bool readList(AtStream& stream);
  // An active outgoing call the modem lists and the table does not know.
  void adopt(const CallEntry& listed);

  CallEntry places_[kPlaces];
  bool multiparty_ = false;
};
