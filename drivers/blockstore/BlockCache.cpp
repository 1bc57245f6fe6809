#include "BlockCache.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace blockstore {
namespace {

constexpr uint32_t kEmpty = 0xFFFFFFFFu;

struct CacheEntry {
  DWORD dirty = 0;
  uint32_t blockSize = 0;
  uint32_t flashOffset = 0;
  uint32_t first = kEmpty, end = kEmpty;
  // The order of last use: a counter, so eviction never depends on the
  // calendar or on the clock being set back.
  uint64_t lastUse = 0;
  CRITICAL_SECTION lock;
  bool attached = false;
  // The settings of the disk that loaded the block, for its write-back.
  DWORD disableInt = 0, onBoard = 0;
  uint8_t* buffer = nullptr;
};

struct Cache {
  CacheEntry entries[2];
  std::vector<uint8_t> allocation;
  // The words of a block being loaded, under the cache lock. Made once: a
  // block's worth of fresh memory at every load (each miss, with the boot
  // block held) cost more than reading the block.
  std::vector<uint16_t> loading;
  uint16_t lastHit = 0;
  CRITICAL_SECTION lock;
  bool lockReady = false;
  FlashBus bus;
  ChipInfo chip;
  std::atomic<uint64_t> useCounter{0};
  std::atomic<bool> running{false};
  HANDLE writeEvent = nullptr, forceEvent = nullptr, stopEvent = nullptr, thread = nullptr;
  std::mutex countersMutex;
  std::condition_variable countersChanged;
  uint64_t writeBacks = 0, writesSeen = 0;
};

Cache cache;

bool holdsBlock(const CacheEntry& e) { return e.first != kEmpty && e.end != kEmpty; }

void setMarker(CacheEntry& e, uint32_t value) {
  for (int i = 0; i < 4; ++i) e.buffer[kWriteMarkerOffset + i] = uint8_t(value >> (8 * i));
}

void bump(uint64_t& counter) {
  {
    std::lock_guard lock(cache.countersMutex);
    ++counter;
  }
  cache.countersChanged.notify_all();
}

// Under the entry's lock.
bool flushEntry(CacheEntry& e) {
  bool ok = WriteBlock(cache.bus, cache.chip, e.flashOffset, e.blockSize, e.buffer, e.disableInt, e.onBoard);
  if (ok) e.dirty = 0;
  // The marker says whether the boot block has changes the flash lacks: it
  // stays 1 after a failed write-back, so the next one records it again.
  if (e.first == 0) setMarker(e, e.dirty ? 1 : 0);
  return ok;
}

int findEntry(uint32_t sector) {
  for (int n = 0; n < 2; ++n) {
    int i = (cache.lastHit + n) % 2;
    CacheEntry& e = cache.entries[i];
    if (e.buffer && holdsBlock(e) && e.first <= sector && sector < e.end) {
      cache.lastHit = uint16_t(i);
      return i;
    }
  }
  return -1;
}

int chooseEntry() {
  int chosen = -1;
  uint64_t earliest = UINT64_MAX;
  for (int i = 0; i < 2; ++i) {
    CacheEntry& e = cache.entries[i];
    if (!e.buffer || !holdsBlock(e)) return i;
    if (e.first == 0) continue;  // the boot block stays
    if (e.lastUse < earliest) {
      earliest = e.lastUse;
      chosen = i;
    }
  }
  return chosen < 0 ? 0 : chosen;
}

void resetEntry(CacheEntry& e) {
  if (!e.attached) {
    InitializeCriticalSection(&e.lock);
    e.attached = true;
    e.blockSize = cache.chip.blockSize;
  }
  EnterCriticalSection(&e.lock);
  e.first = e.end = kEmpty;
  e.dirty = 0;
  LeaveCriticalSection(&e.lock);
}

// Writes back the entry chosen to make room when it is dirty and loads the
// block of `sector` into it; -1 when that write-back failed.
int loadEntry(const FlashDisk& disk, uint32_t sector) {
  int i = chooseEntry();
  CacheEntry& e = cache.entries[i];
  if (!e.buffer) return -1;
  if (e.attached) {
    EnterCriticalSection(&e.lock);
    bool ok = !(e.dirty && holdsBlock(e)) || flushEntry(e);
    LeaveCriticalSection(&e.lock);
    if (!ok) return -1;
  }
  resetEntry(e);
  const uint32_t perBlock = cache.chip.blockSize / disk.info.di_bytes_per_sect;
  const uint32_t first = sector - sector % perBlock;
  EnterCriticalSection(&e.lock);
  const uint32_t offset = first * kSectorBytes;
  std::vector<uint16_t>& words = cache.loading;
  words.resize(e.blockSize / 2);
  cache.bus.flash->readWords(offset, words.data(), uint32_t(words.size()));
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(e.buffer, words.data(), e.blockSize);
  } else {
    for (uint32_t at = 0; at < e.blockSize; at += 2) {
      e.buffer[at] = uint8_t(words[at / 2]);
      e.buffer[at + 1] = uint8_t(words[at / 2] >> 8);
    }
  }
  if (first == 0) setMarker(e, 0);
  e.dirty = 0;
  e.first = first;
  e.end = first + perBlock;
  e.flashOffset = offset;
  e.disableInt = disk.disableInt;
  e.onBoard = disk.onBoard;
  e.lastUse = ++cache.useCounter;
  LeaveCriticalSection(&e.lock);
  cache.lastHit = uint16_t(i);
  return i;
}

// Makes an entry hold the block of `sector`; -1 when a dirty entry that had
// to make room could not be written. The chip takes one command sequence at a
// time and its array cannot be read while it programs: the write-back and the
// load go under the cache lock, which the write-back thread's flush holds too,
// so neither meets the chip busy with the other's block.
int entryFor(const FlashDisk& disk, uint32_t sector) {
  int i = findEntry(sector);
  if (i >= 0) return i;
  if (!cache.lockReady) return -1;  // no buffers before the set-up
  EnterCriticalSection(&cache.lock);
  i = loadEntry(disk, sector);
  LeaveCriticalSection(&cache.lock);
  return i;
}

// Walks the caller's buffers 512 bytes at a time.
class BufferCursor {
 public:
  BufferCursor(const SG_REQ& request, PUCHAR* buffers) : request_(request), buffers_(buffers) {}
  void copyOut(const uint8_t* sector) { walk(const_cast<uint8_t*>(sector), true); }
  void copyIn(uint8_t* sector) { walk(sector, false); }

 private:
  void walk(uint8_t* sector, bool out) {
    uint32_t done = 0;
    while (done < kSectorBytes) {
      const DWORD length = request_.sr_sglist[index_].sb_len;
      uint32_t n = std::min<uint32_t>(kSectorBytes - done, length - offset_);
      if (out) {
        std::memcpy(buffers_[index_] + offset_, sector + done, n);
      } else {
        std::memcpy(sector + done, buffers_[index_] + offset_, n);
      }
      done += n;
      offset_ += n;
      if (offset_ == length) {
        ++index_;
        offset_ = 0;
      }
    }
  }
  const SG_REQ& request_;
  PUCHAR* buffers_;
  DWORD index_ = 0;
  DWORD offset_ = 0;
};

DWORD WINAPI writeBackThread(LPVOID) {
  HANDLE events[3] = {cache.writeEvent, cache.forceEvent, cache.stopEvent};
  bool quiet = true;
  DWORD deadline = 0;
  DWORD result = 1;
  while (cache.running) {
    DWORD timeout = INFINITE;
    if (!quiet) {
      DWORD elapsed = GetTickCount() - (deadline - kWriteBackQuietMs);
      timeout = elapsed >= kWriteBackQuietMs ? 0 : kWriteBackQuietMs - elapsed;
    }
    DWORD woke = WaitForMultipleObjects(3, events, FALSE, timeout);
    if (woke == WAIT_OBJECT_0) {
      // Every write starts the quiet time again.
      quiet = false;
      deadline = GetTickCount() + kWriteBackQuietMs;
      bump(cache.writesSeen);
    } else if (woke == WAIT_OBJECT_0 + 1 || woke == WAIT_TIMEOUT) {
      result = CacheFlushAll() ? 1 : 0;
      quiet = true;
      bump(cache.writeBacks);
    }
    // The stop only ends the loop: it may come while a write's wake-up or a
    // flush is served, so that the wait never returns it.
  }
  // The one flush of the stop, whatever the loop was doing when it came:
  // what was answered as written goes to the flash. A flush with nothing
  // dirty writes nothing.
  if (!CacheFlushAll()) result = 0;
  return result;
}

}  // namespace

bool CacheSetUp(FlashBus bus, const ChipInfo& chip) {
  if (!cache.lockReady) {
    InitializeCriticalSection(&cache.lock);
    cache.lockReady = true;
  }
  cache.bus = bus;
  cache.chip = chip;
  if (!cache.entries[0].buffer && !cache.entries[1].buffer) {
    cache.allocation.assign(size_t(chip.blockSize) * 2, 0xFF);
    cache.entries[0].buffer = cache.allocation.data();
    cache.entries[1].buffer = cache.allocation.data() + chip.blockSize;
    resetEntry(cache.entries[0]);
  }
  if (!cache.writeEvent) cache.writeEvent = CreateEventW(nullptr, FALSE, FALSE, u"WriteEvent");
  if (!cache.forceEvent) cache.forceEvent = CreateEventW(nullptr, FALSE, FALSE, u"ForceWriteEvent");
  if (!cache.stopEvent) cache.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!cache.writeEvent || !cache.forceEvent || !cache.stopEvent) return false;
  cache.running = true;
  if (!cache.thread) {
    ResetEvent(cache.stopEvent);
    cache.thread = CreateThread(nullptr, 0, writeBackThread, nullptr, 0, nullptr);
  }
  return cache.thread != nullptr;
}

DWORD CacheRead(FlashDisk& disk, const SG_REQ& request, PUCHAR* buffers) {
  BufferCursor cursor(request, buffers);
  uint8_t sector[kSectorBytes];
  int last = -1;
  for (DWORD n = 0; n < request.sr_num_sec; ++n) {
    const uint32_t s = request.sr_start + n;
    int i = entryFor(disk, s);
    if (i < 0) return ERROR_WRITE_FAULT;  // a write-back that had to make room failed
    CacheEntry& e = cache.entries[i];
    EnterCriticalSection(&e.lock);
    std::memcpy(sector, e.buffer + (s - e.first) * kSectorBytes, kSectorBytes);
    LeaveCriticalSection(&e.lock);
    // The marker is the flash's business, never the caller's.
    if (s == 0) std::memset(sector + kWriteMarkerOffset, 0, 4);
    cursor.copyOut(sector);
    last = i;
  }
  if (last >= 0) {
    CacheEntry& e = cache.entries[last];
    EnterCriticalSection(&e.lock);
    e.lastUse = ++cache.useCounter;
    LeaveCriticalSection(&e.lock);
  }
  return ERROR_SUCCESS;
}

DWORD CacheWrite(FlashDisk& disk, const SG_REQ& request, PUCHAR* buffers) {
  BufferCursor cursor(request, buffers);
  for (DWORD n = 0; n < request.sr_num_sec; ++n) {
    const uint32_t s = request.sr_start + n;
    int i = entryFor(disk, s);
    if (i < 0) return ERROR_READ_FAULT;  // the platform's code for a failed write request
    CacheEntry& e = cache.entries[i];
    EnterCriticalSection(&e.lock);
    cursor.copyIn(e.buffer + (s - e.first) * kSectorBytes);
    e.dirty = 1;
    if (e.first == 0) setMarker(e, 1);
    e.lastUse = ++cache.useCounter;
    LeaveCriticalSection(&e.lock);
    SetEvent(cache.writeEvent);
  }
  return ERROR_SUCCESS;
}

bool CacheFlushAll() {
  if (!cache.lockReady) return true;
  bool ok = true;
  EnterCriticalSection(&cache.lock);
  // A block is erased in place before it is programmed, so power lost
  // between the two loses the block. The boot block (boot sector, FAT, root
  // folder) goes last: power lost during another block's write-back then
  // leaves the volume's old tables, which name none of the new data.
  for (bool boot : {false, true}) {
    for (CacheEntry& e : cache.entries) {
      if (!e.buffer || !e.attached) continue;
      EnterCriticalSection(&e.lock);
      if (holdsBlock(e) && (e.first == 0) == boot && e.dirty && !flushEntry(e)) ok = false;
      LeaveCriticalSection(&e.lock);
    }
  }
  LeaveCriticalSection(&cache.lock);
  return ok;
}

// A stop event that stays set, in place of a pulse that a busy thread would
// miss; the thread's last flush is waited for, never cut short.
void CacheStopWriteBack() {
  if (!cache.thread) return;
  cache.running = false;
  SetEvent(cache.stopEvent);
  WaitForSingleObject(cache.thread, INFINITE);
  CloseHandle(cache.thread);
  cache.thread = nullptr;
  for (HANDLE* event : {&cache.writeEvent, &cache.forceEvent}) {
    CloseHandle(*event);
    *event = nullptr;
  }
}

void CacheCleanUp() {
  CacheStopWriteBack();
  for (CacheEntry& e : cache.entries) {
    if (e.buffer && e.attached) {
      EnterCriticalSection(&e.lock);
      if (holdsBlock(e) && e.dirty) flushEntry(e);
      LeaveCriticalSection(&e.lock);
      DeleteCriticalSection(&e.lock);
    }
    e = CacheEntry{};
  }
  cache.allocation.clear();
  cache.allocation.shrink_to_fit();
  cache.loading.clear();
  cache.loading.shrink_to_fit();
  cache.lastHit = 0;
  if (cache.stopEvent) {
    CloseHandle(cache.stopEvent);
    cache.stopEvent = nullptr;
  }
  if (cache.lockReady) {
    DeleteCriticalSection(&cache.lock);
    cache.lockReady = false;
  }
}

uint64_t CacheWriteBacks() {
  std::lock_guard lock(cache.countersMutex);
  return cache.writeBacks;
}

uint64_t CacheWritesSeen() {
  std::lock_guard lock(cache.countersMutex);
  return cache.writesSeen;
}

void CacheWaitForWriteBacks(uint64_t count) {
  std::unique_lock lock(cache.countersMutex);
  cache.countersChanged.wait(lock, [&] { return cache.writeBacks >= count; });
}

void CacheWaitForWritesSeen(uint64_t count) {
  std::unique_lock lock(cache.countersMutex);
  cache.countersChanged.wait(lock, [&] { return cache.writesSeen >= count; });
}

}  // namespace blockstore
