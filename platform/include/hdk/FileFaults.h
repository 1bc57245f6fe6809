// Test hooks of the file calls: fail the nth write, flush or rename (counted
// from when the hook is armed, in this process), cut the nth write to a file
// or to a device (a serial port) short, or report the disk full.
#pragma once

namespace hdk::files {

enum class FaultPoint { Write, Flush, Rename, Any };

// The nth call (1-based) of that kind fails with ERROR_WRITE_FAULT; with Any,
// writes, flushes and renames are counted together. n = 0 disarms.
void failNth(FaultPoint kind, int n);

// The nth WriteFile (1-based) of more than one byte writes only the first
// half of what it is given and reports that count, with success, as a full
// medium or a dropped line leaves a write. n = 0 disarms.
void shortenNthWrite(int n);

// The same for WriteFile on a device's handle (a serial port), counted
// apart from the writes to files: a line that stops taking bytes leaves
// such a write. n = 0 disarms.
void shortenNthDeviceWrite(int n);

// While set, writes and file creation fail with ERROR_DISK_FULL.
void setDiskFull(bool full);

void clearFaults();

}  // namespace hdk::files
