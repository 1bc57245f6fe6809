// The attach history: the log of the modem's data sessions, at most 250, oldest
// first, kept in "\Windows\GPRSLog.log"; and the base of the objects that want
// to hear of its changes.
#pragma once

#include "Attach.h"
#include "AttachImpl.h"
#include "CriticalSection.h"
#include "EventHandlerList.h"
#include "PointerArray.h"
#include "Result.h"

namespace GSM {

class AttachHistory : public RegisteredHandler<AttachHistory> {
 public:
  static constexpr int kMaxEntries = 250;

  AttachHistory() = default;
  AttachHistory(const AttachHistory&) = default;
  virtual int size();
  virtual int capacity();
  // Null for an index outside 0 .. size-1. The entry stays valid while the
  // caller holds mProtector.
  virtual Attach* get(int index);
  virtual ~AttachHistory() = default;
  virtual Result reset();
  virtual void eventHistoryUpdated() {}
  virtual void eventAttachUpdated(int) {}
  virtual void eventNewAttach(int) {}

  // A data session begins (closing one still open first) or ends.
  static void attach(bool gprs);
  static void detach();
  static void setSessionKind(bool gprs);
  static void load();
  static void save();

  // Whether a session is open (there is a current entry).
  static bool isSessionOpen();

  static EventHandlerList<AttachHistory>& handlerList();
  // Guards the entry list and the file.
  static CriticalSection mProtector;

 private:
  static void removeAll();
};

}  // namespace GSM
