#include "AttachHistory.h"

#include <cstring>

#include "UserInterfaceThread.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace GSM {
namespace {

constexpr const WCHAR* kLogPath = u"\\Windows\\GPRSLog.log";
// Written whole and then put in the log's place, so that a failed save
// leaves the previous log as it was.
constexpr const WCHAR* kLogTemporaryPath = u"\\Windows\\GPRSLog.tmp";
constexpr const char16_t kHeaderText[] = u"B V1.0 (c) Quarnel Ltd";
constexpr uint32_t kHeaderTextBytes = 260;
constexpr uint32_t kHeaderBytes = 264;

// The entries belong to the list: they go when the library unloads.
struct OwnedEntries {
  ~OwnedEntries() {
    for (int i = 0; i < list.count(); ++i) delete list.at(i);
  }
  PointerArray<AttachImpl> list;
};

PointerArray<AttachImpl>& entries() {
  static OwnedEntries owned;
  return owned.list;
}

AttachImpl* current = nullptr;

// Serialises the sessions' start, end and kind changes: DriverThread and the
// user-interface thread both make them.
CriticalSection& sessionLock() {
  static CriticalSection lock;
  return lock;
}

void header(uint8_t* out, uint32_t count) {
  std::memset(out, 0, kHeaderBytes);
  for (size_t i = 0; kHeaderText[i] != 0; ++i) {
    out[2 * i] = static_cast<uint8_t>(kHeaderText[i]);
    out[2 * i + 1] = static_cast<uint8_t>(kHeaderText[i] >> 8);
  }
  for (int i = 0; i < 4; ++i) out[kHeaderTextBytes + i] = static_cast<uint8_t>(count >> (8 * i));
}

bool headerMatches(const uint8_t* in) {
  uint8_t expected[kHeaderBytes];
  header(expected, 0);
  return std::memcmp(in, expected, kHeaderTextBytes) == 0;
}

enum class Change { kHistory, kUpdated, kNew };

void tellHandlers(Change change, int index) {
  AttachHistory::handlerList().forEach([&](AttachHistory& handler) {
    switch (change) {
      case Change::kHistory: handler.eventHistoryUpdated(); break;
      case Change::kUpdated: handler.eventAttachUpdated(index); break;
      case Change::kNew: handler.eventNewAttach(index); break;
    }
  });
}

void signal(Change change, int index) {
  gprs::onUserInterfaceThread([change, index] { tellHandlers(change, index); });
}

}  // namespace

CriticalSection AttachHistory::mProtector;

EventHandlerList<AttachHistory>& AttachHistory::handlerList() {
  static EventHandlerList<AttachHistory> list;
  return list;
}

int AttachHistory::size() {
  CriticalSection::Guard guard(mProtector);
  return entries().count();
}

int AttachHistory::capacity() { return kMaxEntries; }

Attach* AttachHistory::get(int index) {
  CriticalSection::Guard guard(mProtector);
  if (index < 0 || index >= entries().count()) return nullptr;
  return entries().at(index);
}

bool AttachHistory::isSessionOpen() {
  CriticalSection::Guard guard(sessionLock());
  return current != nullptr;
}

void AttachHistory::removeAll() {
  CriticalSection::Guard guard(mProtector);
  while (entries().count() > 0) {
    AttachImpl* entry = entries().at(0);
    entries().removeAt(0);
    delete entry;
  }
}

void AttachHistory::attach(bool gprs) {
  CriticalSection::Guard session(sessionLock());
  if (current) detach();
  auto* entry = new (std::nothrow) AttachImpl;
  if (entry) {
    entry->setSessionKind(gprs);
    bool removedOldest = false;
    int count;
    {
      CriticalSection::Guard guard(mProtector);
      if (entries().count() >= kMaxEntries) {
        AttachImpl* oldest = entries().at(0);
        entries().removeAt(0);
        delete oldest;
        removedOldest = true;
      }
      if (entries().append(entry)) {
        current = entry;
        entry->attach();
      } else {
        delete entry;
        entry = nullptr;
      }
      count = entries().count();
    }
    if (removedOldest || !entry) {
      signal(Change::kHistory, 0);
    } else {
      signal(Change::kNew, count - 1);
    }
  }
  save();
}

void AttachHistory::detach() {
  CriticalSection::Guard session(sessionLock());
  if (current) {
    int count;
    {
      CriticalSection::Guard guard(mProtector);
      current->detach();
      count = entries().count();
    }
    current = nullptr;
    signal(Change::kUpdated, count - 1);
  }
  save();
}

void AttachHistory::setSessionKind(bool gprs) {
  CriticalSection::Guard session(sessionLock());
  if (!current) return;
  int count;
  {
    CriticalSection::Guard guard(mProtector);
    current->setSessionKind(gprs);
    count = entries().count();
  }
  signal(Change::kUpdated, count - 1);
}

Result AttachHistory::reset() {
  {
    CriticalSection::Guard session(sessionLock());
    current = nullptr;
    removeAll();
    save();
  }
  signal(Change::kHistory, 0);
  return Result();
}

void AttachHistory::save() {
  CriticalSection::Guard guard(mProtector);
  HANDLE file = CreateFileW(kLogTemporaryPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  uint8_t head[kHeaderBytes];
  header(head, static_cast<uint32_t>(entries().count()));
  DWORD written = 0;
  bool whole = WriteFile(file, head, kHeaderBytes, &written, nullptr) && written == kHeaderBytes;
  for (int i = 0; whole && i < entries().count(); ++i) whole = entries().at(i)->write(file);
  CloseHandle(file);
  if (!whole || !MoveFileExW(kLogTemporaryPath, kLogPath, MOVEFILE_REPLACE_EXISTING)) DeleteFileW(kLogTemporaryPath);
}

void AttachHistory::load() {
  HANDLE file = CreateFileW(kLogPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  CriticalSection::Guard guard(mProtector);
  uint8_t head[kHeaderBytes];
  DWORD read = 0;
  if (ReadFile(file, head, kHeaderBytes, &read, nullptr) && read == kHeaderBytes && headerMatches(head)) {
    while (AttachImpl* entry = AttachImpl::readAttachImpl(file)) {
      // A longer log (written by hand) keeps its newest entries.
      if (entries().count() >= kMaxEntries) {
        AttachImpl* oldest = entries().at(0);
        entries().removeAt(0);
        delete oldest;
      }
      if (!entries().append(entry)) {
        delete entry;
        break;
      }
    }
  }
  CloseHandle(file);
}

}  // namespace GSM
