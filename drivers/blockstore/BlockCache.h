// The cache of two whole erase blocks between the disk's 512-byte sectors and
// the flash, and the write-back thread that writes a dirty block to the flash
// once no write has come for 5000 ms, or at once on "ForceWriteEvent".
#pragma once

#include <cstdint>

#include "DiskRecord.h"
#include "FlashChips.h"

namespace blockstore {

inline constexpr uint32_t kSectorBytes = 512;
inline constexpr DWORD kWriteBackQuietMs = 5000;
// The 32-bit word of sector 0 that is 1 on the flash while the boot block has
// changes not yet written; reads of sector 0 give 0 there.
inline constexpr uint32_t kWriteMarkerOffset = 444;

// Set-up at the first initialisation: the buffers for `chip`'s erase block,
// entry 0 reset, the events and the thread. False when any of them fails.
bool CacheSetUp(FlashBus bus, const ChipInfo& chip);
// A request already checked: its sectors lie on the disk and its buffers
// hold exactly its bytes. The status: 0, or 29 (read) / 30 (write).
DWORD CacheRead(FlashDisk& disk, const SG_REQ& request, PUCHAR* buffers);
DWORD CacheWrite(FlashDisk& disk, const SG_REQ& request, PUCHAR* buffers);
// Writes every dirty block; false when any write failed.
bool CacheFlushAll();
// Ends the write-back thread after a last flush (at DSK_Deinit).
void CacheStopWriteBack();
// Flushes and frees everything (library detach).
void CacheCleanUp();

// For tests: write-backs the thread has done, and writes it has seen (each
// restarts its quiet time); both only grow.
uint64_t CacheWriteBacks();
uint64_t CacheWritesSeen();
// Waits (on the thread's own signal) until the counter reaches `count`.
void CacheWaitForWriteBacks(uint64_t count);
void CacheWaitForWritesSeen(uint64_t count);

}  // namespace blockstore
