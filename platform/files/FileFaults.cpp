#include "FileFaults.h"

#include <mutex>

#include "win32/errors.h"

namespace hdk::files {
namespace {

std::mutex guard;
FaultPoint armedKind = FaultPoint::Any;
int remaining = 0;
int shortAfter = 0;
int deviceShortAfter = 0;
bool full = false;

}  // namespace

void failNth(FaultPoint kind, int n) {
  std::lock_guard lock(guard);
  armedKind = kind;
  remaining = n;
}

void shortenNthWrite(int n) {
  std::lock_guard lock(guard);
  shortAfter = n;
}

void shortenNthDeviceWrite(int n) {
  std::lock_guard lock(guard);
  deviceShortAfter = n;
}

namespace {

DWORD shortened(int& after, DWORD toWrite) {
  std::lock_guard lock(guard);
  if (toWrite < 2 || after <= 0 || --after != 0) return toWrite;
  return toWrite / 2;
}

}  // namespace

DWORD writeLength(DWORD toWrite) { return shortened(shortAfter, toWrite); }

DWORD deviceWriteLength(DWORD toWrite) { return shortened(deviceShortAfter, toWrite); }

void setDiskFull(bool value) {
  std::lock_guard lock(guard);
  full = value;
}

void clearFaults() {
  std::lock_guard lock(guard);
  remaining = 0;
  shortAfter = 0;
  deviceShortAfter = 0;
  full = false;
}

DWORD faultFor(FaultPoint kind) {
  std::lock_guard lock(guard);
  if (full && kind == FaultPoint::Write) return ERROR_DISK_FULL;
  if (remaining > 0 && (armedKind == FaultPoint::Any || armedKind == kind) && --remaining == 0) {
    return ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

bool diskFull() {
  std::lock_guard lock(guard);
  return full;
}

}  // namespace hdk::files
