// A file layer over the host's that counts the database's writes, so that a
// test can fail or crash the nth one: the only way to stop a commit half-way
// at a point that is the same on every run.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "Sqlite.h"
#include "hdk/RegistryDatabase.h"

namespace hdk::registry {
namespace {

std::atomic<long> writeCount{0};
std::atomic<long> faultAt{0};  // absolute write number; 0 = none
std::atomic<bool> faultKills{false};

sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;

struct File {
  sqlite3_file header;
  sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) {
  int rc = real(f)->pMethods->xClose(real(f));
  return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), p, n, off); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  long count = ++writeCount;
  if (faultAt.load() != 0 && count == faultAt.load()) {
    faultAt = 0;
    if (faultKills) kill(getpid(), SIGKILL);
    return SQLITE_IOERR_WRITE;
  }
  return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real(f)->pMethods->xUnfetch(real(f), off, p); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  int rc = baseVfs->xOpen(baseVfs, name, file->real, flags, outFlags);
  file->header.pMethods = file->real->pMethods ? &methods : nullptr;
  return rc;
}

void registerVfs() {
  baseVfs = sqlite3_vfs_find(nullptr);
  vfs = *baseVfs;
  vfs.pNext = nullptr;
  vfs.zName = "hdk-registry";
  vfs.szOsFile = static_cast<int>(sizeof(File)) + baseVfs->szOsFile;
  vfs.xOpen = xOpen;
  methods = sqlite3_io_methods{3,         xClose,      xRead,       xWrite,      xTruncate, xSync,
                               xFileSize, xLock,       xUnlock,     xCheckReservedLock,     xFileControl,
                               xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                               xShmUnmap, xFetch,      xUnfetch};
  sqlite3_vfs_register(&vfs, 0);
}

}  // namespace

const char* faultVfsName() {
  static std::once_flag once;
  std::call_once(once, registerVfs);
  return vfs.zName;
}

void armWriteFault(int n, WriteFault what) {
  faultKills = what == WriteFault::Kill;
  faultAt = n > 0 ? writeCount.load() + n : 0;
}

long writesMade() { return writeCount.load(); }

}  // namespace hdk::registry
