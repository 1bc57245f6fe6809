#include "ObjectTable.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>

#include "hdk/Clock.h"
#include "hdk/Device.h"

namespace hdk::kernel {
namespace {

constexpr uint32_t kMagic = 0x4B4F4248;  // "HBOK"
constexpr uint32_t kVersion = 2;

// What /proc says of a process: gone (no such process, or a zombie), or its
// start time (clock ticks since boot). A failure to read it says nothing, so
// it counts as alive with an unknown start: freeing a live process's objects
// would be far worse than keeping a dead one's a little longer.
enum class Liveness { Gone, Alive, Unknown };

Liveness readProcess(int32_t pid, uint64_t& startTime) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ESRCH ? Liveness::Gone : Liveness::Unknown;
  char buffer[1024];
  ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return n == 0 || errno == ESRCH ? Liveness::Gone : Liveness::Unknown;
  std::string text(buffer, static_cast<size_t>(n));
  size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return Liveness::Unknown;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // state is field 3; starttime is field 22
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 3 && (field == "Z" || field == "X")) return Liveness::Gone;
    if (i == 22) {
      startTime = std::strtoull(field.c_str(), nullptr, 10);
      return Liveness::Alive;
    }
  }
  return Liveness::Unknown;
}

void futexWake(uint32_t* word) {
  syscall(SYS_futex, word, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

// Sleeps while *word == seen, until woken or the absolute monotonic `hostNs`.
void futexWait(uint32_t* word, uint32_t seen, uint64_t hostNs) {
  timespec until{static_cast<time_t>(hostNs / 1000000000ull), static_cast<long>(hostNs % 1000000000ull)};
  syscall(SYS_futex, word, FUTEX_WAIT_BITSET, seen, hostNs ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(std::string("kernel object table: ") + what + ": " + std::strerror(result));
}

}  // namespace

int32_t currentPid() { return static_cast<int32_t>(getpid()); }

uint64_t currentStartTime() {
  // Cached per pid, as a forked child has its own start time.
  static thread_local int32_t cachedPid = 0;
  static thread_local uint64_t cached = 0;
  if (cachedPid != currentPid()) {
    cachedPid = currentPid();
    cached = 0;  // unknown: matches any start time
    if (readProcess(cachedPid, cached) != Liveness::Alive) cached = 0;
  }
  return cached;
}

uint32_t currentTid() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

bool processAlive(int32_t pid, uint64_t startTime) {
  if (pid == currentPid()) return true;
  uint64_t actual = 0;
  switch (readProcess(pid, actual)) {
    case Liveness::Gone: return false;
    case Liveness::Unknown: return true;
    case Liveness::Alive: return startTime == 0 || actual == startTime;
  }
  return true;
}

namespace {

std::mutex tablesGuard;

// Never destroyed: handles and waits may outlive a handheld switch in tests.
std::map<std::filesystem::path, ObjectTable*>& attachedTables() {
  static auto* tables = new std::map<std::filesystem::path, ObjectTable*>;
  return *tables;
}

}  // namespace

ObjectTable& ObjectTable::current() {
  std::filesystem::path directory = hdk::deviceDirectory() / "kernel";
  ObjectTable* table = nullptr;
  {
    std::lock_guard lock(tablesGuard);
    auto& tables = attachedTables();
    auto found = tables.find(directory);
    if (found != tables.end()) return *found->second;
    table = new ObjectTable(directory);
    tables.emplace(directory, table);
  }
  // The table's own lock is never taken under the list's guard: code that
  // holds the table's lock looks the table up (and so takes the guard), and
  // the two locks must be taken in one order only. Objects of processes
  // that died are collected once, here; another thread that found the table
  // meanwhile sees them as they were, still held.
  Lock lock(*table);
  table->collectDead();
  return *table;
}

void ObjectTable::detach(const std::filesystem::path& deviceDirectory) {
  std::lock_guard lock(tablesGuard);
  auto& tables = attachedTables();
  auto found = tables.find(deviceDirectory / "kernel");
  if (found == tables.end()) return;
  ObjectTable* table = found->second;
  tables.erase(found);
  // The file's pages go with the handheld. Blank memory takes the mapping's
  // place, so a handle that outlived it finds an empty table rather than a
  // hole; it costs nothing until touched.
  mmap(table->header_, kTableBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
}

ObjectTable::ObjectTable(const std::filesystem::path& directory) : directory_(directory) {
  std::filesystem::create_directories(directory_);
  std::string path = (directory_ / "objects").string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("kernel object table: cannot open " + path);
  // The first process to arrive lays the table out; flock keeps others out
  // meanwhile and vanishes with a killed holder.
  flock(fd, LOCK_EX);
  const size_t bytes = kTableBytes;
  struct stat info {};
  fstat(fd, &info);
  bool fresh = static_cast<size_t>(info.st_size) < bytes;
  if (fresh && ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    ::close(fd);
    throw std::runtime_error("kernel object table: cannot size " + path);
  }
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    ::close(fd);
    throw std::runtime_error("kernel object table: cannot map " + path);
  }
  header_ = static_cast<Header*>(memory);
  slots_ = reinterpret_cast<Slot*>(static_cast<char*>(memory) + sizeof(Header));
  if (fresh || header_->magic != kMagic || header_->version != kVersion) {
    // A table left by another layout (an older build in the same handheld)
    // is laid out anew: nothing in it can be read with this one.
    std::memset(memory, 0, bytes);
    header_->version = kVersion;
    header_->slotCount = kSlotCount;
    header_->nextFileId = 1;
    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
    check(pthread_mutex_init(&header_->mutex, &mutexAttributes), "mutex");
    pthread_mutexattr_destroy(&mutexAttributes);
    __atomic_store_n(&header_->magic, kMagic, __ATOMIC_RELEASE);
  }
  flock(fd, LOCK_UN);
  ::close(fd);
  // Waits of this process sleep on the table's condition; a hand-stepped
  // clock wakes them so they can see their deadline.
  hdk::clock::addAdvanceListener([this] {
    Lock lock(*this);
    changedAll();
  });
}

ObjectTable::Lock::Lock(ObjectTable& table) : table_(table) {
  int result = pthread_mutex_lock(&table_.header_->mutex);
  if (result == EOWNERDEAD) {
    // A process died inside the table; every change is a few stores, so the
    // table is usable, and its objects are collected as dead holders.
    pthread_mutex_consistent(&table_.header_->mutex);
  } else {
    check(result, "lock");
  }
}

ObjectTable::Lock::~Lock() { pthread_mutex_unlock(&table_.header_->mutex); }

void ObjectTable::Lock::wait(Slot* single, uint64_t hostNs) {
  Header& header = *table_.header_;
  // The word is read under the table lock, so a change made after the
  // unlock alters it and the futex wait returns at once.
  uint32_t* word = single ? &single->changes : &header.changes;
  uint32_t seen = __atomic_load_n(word, __ATOMIC_SEQ_CST);
  if (!single) ++header.multiWaiters;
  pthread_mutex_unlock(&header.mutex);
  futexWait(word, seen, hostNs);
  int result = pthread_mutex_lock(&header.mutex);
  if (result == EOWNERDEAD) pthread_mutex_consistent(&header.mutex);
  if (!single) --header.multiWaiters;
}

Slot* ObjectTable::get(ObjectRef ref) {
  if (ref.index >= kSlotCount) return nullptr;
  Slot& slot = slots_[ref.index];
  if (slot.kind == Kind::Free || slot.generation != ref.generation) return nullptr;
  return &slot;
}

bool ObjectTable::holdersAlive(Slot& slot) {
  bool any = false;
  for (Holder& holder : slot.holders) {
    if (holder.pid == 0) continue;
    if (processAlive(holder.pid, holder.startTime)) {
      any = true;
    } else {
      holder = Holder{};
    }
  }
  return any;
}

int32_t ObjectTable::findNamed(std::u16string_view name) {
  for (uint32_t i = 0; i < header_->highWater; ++i) {
    Slot& slot = slots_[i];
    if (slot.kind == Kind::Free || slot.nameLength != name.size() || name.empty()) continue;
    if (std::u16string_view(slot.name, slot.nameLength) != name) continue;
    if (!holdersAlive(slot)) {
      release(slot);
      return -1;
    }
    return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t ObjectTable::allocate(Kind kind, std::u16string_view name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (uint32_t i = 0; i < kSlotCount; ++i) {
      Slot& slot = slots_[i];
      if (slot.kind != Kind::Free) continue;
      uint32_t generation = slot.generation;
      uint32_t changes = slot.changes;
      uint32_t waiters = slot.waiters;
      std::memset(&slot, 0, sizeof slot);
      slot.generation = generation;
      slot.changes = changes;
      slot.waiters = waiters;
      slot.kind = kind;
      slot.nameLength = static_cast<uint32_t>(name.size());
      std::copy(name.begin(), name.end(), slot.name);
      slot.holders[0] = Holder{currentPid(), 1, currentStartTime()};
      if (i >= header_->highWater) header_->highWater = i + 1;
      return static_cast<int32_t>(i);
    }
    collectDead();
  }
  return -1;
}

void ObjectTable::addHolder(uint32_t index) {
  Slot& slot = slots_[index];
  int32_t pid = currentPid();
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (Holder& holder : slot.holders) {
      if (holder.pid == pid) {
        ++holder.count;
        return;
      }
    }
    for (Holder& holder : slot.holders) {
      if (holder.pid == 0) {
        holder = Holder{pid, 1, currentStartTime()};
        return;
      }
    }
    holdersAlive(slot);
  }
  // More live processes than places: the object then lives at least as long
  // as its other holders; losing a count only shortens nothing.
  std::fprintf(stderr, "kernel object table: more than %zu processes hold one object\n", kMaxHolders);
}

void ObjectTable::dropHolder(uint32_t index) {
  Slot& slot = slots_[index];
  int32_t pid = currentPid();
  bool any = false;
  for (Holder& holder : slot.holders) {
    if (holder.pid == pid && holder.count > 0 && --holder.count == 0) holder = Holder{};
    if (holder.pid != 0) any = true;
  }
  if (!any) release(slot);
}

void ObjectTable::release(Slot& slot) {
  if (slot.kind == Kind::Mapping) {
    std::error_code ignored;
    std::filesystem::remove(mappingPath(slot.fileId), ignored);
  }
  uint32_t generation = slot.generation + 1;
  uint32_t changes = slot.changes;
  uint32_t waiters = slot.waiters;
  std::memset(&slot, 0, sizeof slot);
  slot.generation = generation;
  slot.changes = changes;
  slot.waiters = waiters;  // threads still inside a wait on the old object
  changed(slot);
}

void ObjectTable::changed(Slot& slot) {
  __atomic_add_fetch(&slot.changes, 1, __ATOMIC_SEQ_CST);
  futexWake(&slot.changes);
  if (header_->multiWaiters > 0) {
    __atomic_add_fetch(&header_->changes, 1, __ATOMIC_SEQ_CST);
    futexWake(&header_->changes);
  }
}

void ObjectTable::changedAll() {
  for (uint32_t i = 0; i < header_->highWater; ++i) {
    if (slots_[i].waiters > 0) {
      __atomic_add_fetch(&slots_[i].changes, 1, __ATOMIC_SEQ_CST);
      futexWake(&slots_[i].changes);
    }
  }
  __atomic_add_fetch(&header_->changes, 1, __ATOMIC_SEQ_CST);
  futexWake(&header_->changes);
}

std::filesystem::path ObjectTable::mappingPath(uint64_t fileId) const {
  return directory_ / ("mapping-" + std::to_string(fileId));
}

bool ObjectTable::abandonIfOwnerDead(Slot& slot) {
  if (slot.kind != Kind::Mutex || slot.ownerPid == 0 || slot.ownerPid == currentPid()) return false;
  if (processAlive(slot.ownerPid, slot.ownerStartTime)) return false;
  slot.ownerPid = 0;
  slot.ownerTid = 0;
  slot.recursion = 0;
  slot.abandoned = 1;
  changed(slot);
  return true;
}

void ObjectTable::collectDead() {
  for (uint32_t i = 0; i < header_->highWater; ++i) {
    Slot& slot = slots_[i];
    if (slot.kind == Kind::Free) continue;
    abandonIfOwnerDead(slot);
    if (!holdersAlive(slot)) release(slot);
  }
}

}  // namespace hdk::kernel
