// The finished calls in start-time order, kept in the file "CallHist.dat".
// The history owns its call objects.
#pragma once

#include <string>
#include <vector>

#include "CallHistory.h"
#include "CallImpl.h"
#include "StringBuffer.h"

class CallHistoryImpl : public GSM::CallHistory {
 public:
  static CallHistoryImpl& instance();

  int size() override { return items_.count(); }
  int capacity() override { return 0; }
  GSM::Result refresh() override { return GSM::Result(); }
  GSM::Result remove(int position) override { return removeAt(position, true); }
  GSM::Call* getCall(GSM::Call::Id id) override;
  GSM::Result remove(GSM::Call::Id id, bool withOlder) override;

  GSM::Result load();
  GSM::Result save();
  // Takes the call; a missed call also goes to the front of the missed calls.
  GSM::Result add(CallImpl* call, bool missed, bool save);
  GSM::Result removeAt(int position, bool signal);
  // Every call deleted, the missed calls emptied; the file stays.
  void clear();

  // The file; the library's program folder unless set.
  void setFilePath(const WCHAR* path) { path_.assign(path); }
  const WCHAR* getFilePath();

 private:
  CallHistoryImpl() = default;
  ~CallHistoryImpl();
  CallImpl* at(int position) const { return static_cast<CallImpl*>(items_.at(position)); }
  GSM::Result writeFile(const WCHAR* path);

  StringBuffer path_;
  // Bytes of the file from its first record that could not be read: saving
  // writes them back after the records so that no stored call is lost.
  std::vector<unsigned char> unread_;
};
