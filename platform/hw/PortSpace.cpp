#include "hdk/PortSpace.h"

#include <sys/mman.h>

#include <map>
#include <mutex>
#include <shared_mutex>

namespace hdk::hw {

namespace {

struct Window {
  uint32_t ioBase;
  uint32_t length;
  uint32_t granularity;
  std::shared_ptr<PortHandler> handler;
};

// Mapped addresses come from one inaccessible reservation, so a driver that
// dereferences one by mistake crashes at once instead of reading memory.
class PortSpace {
 public:
  static PortSpace& instance() {
    static PortSpace space;
    return space;
  }

  PUCHAR map(uint32_t ioBase, uint32_t length, uint32_t granularity, std::shared_ptr<PortHandler> handler) {
    if (length == 0 || granularity == 0 || !handler) return nullptr;
    uint64_t size = uint64_t(length) * granularity;
    std::unique_lock lock(mutex_);
    if (!reservation_ || next_ + size > kReservedBytes) return nullptr;
    uintptr_t base = reservation_ + next_;
    next_ += (size + 15) & ~uint64_t(15);  // windows never share an address, even when unmapped
    windows_.emplace(base, Window{ioBase, length, granularity, std::move(handler)});
    return reinterpret_cast<PUCHAR>(base);
  }

  void unmap(PUCHAR base) {
    std::unique_lock lock(mutex_);
    windows_.erase(reinterpret_cast<uintptr_t>(base));
  }

  // The handler and port for an address, or nothing outside every window.
  std::optional<std::pair<std::shared_ptr<PortHandler>, uint32_t>> resolve(PUCHAR address) {
    uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::shared_lock lock(mutex_);
    auto it = windows_.upper_bound(at);
    if (it == windows_.begin()) return std::nullopt;
    --it;
    const Window& window = it->second;
    uintptr_t offset = at - it->first;
    if (offset % window.granularity != 0 || offset / window.granularity >= window.length) return std::nullopt;
    return std::pair{window.handler, window.ioBase + uint32_t(offset / window.granularity)};
  }

 private:
  static constexpr uint64_t kReservedBytes = 1 << 20;

  PortSpace() {
    void* region = mmap(nullptr, kReservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region != MAP_FAILED) reservation_ = reinterpret_cast<uintptr_t>(region);
  }

  std::shared_mutex mutex_;
  uintptr_t reservation_ = 0;
  uint64_t next_ = 0;
  std::map<uintptr_t, Window> windows_;
};

thread_local uint64_t faults = 0;

}  // namespace

PUCHAR mapPorts(uint32_t ioBase, uint32_t length, uint32_t granularity, std::shared_ptr<PortHandler> handler) {
  return PortSpace::instance().map(ioBase, length, granularity, std::move(handler));
}

void unmapPorts(PUCHAR base) { PortSpace::instance().unmap(base); }

uint64_t portFaultCount() { return faults; }

AccessGuard::AccessGuard() : startCount_(faults) {}
AccessGuard::~AccessGuard() = default;
bool AccessGuard::faulted() const { return faults != startCount_; }

}  // namespace hdk::hw


UCHAR READ_PORT_UCHAR(PUCHAR port) {
  // The handler is called with no lock held: a device may raise its interrupt,
  // and the driver's handler then reads the ports again.
  if (auto target = hdk::hw::PortSpace::instance().resolve(port)) {
    if (auto value = target->first->readPort(target->second)) return *value;
  }
  ++hdk::hw::faults;
  return 0xFF;
}

void WRITE_PORT_UCHAR(PUCHAR port, UCHAR value) {
  if (auto target = hdk::hw::PortSpace::instance().resolve(port)) {
    if (target->first->writePort(target->second, value)) return;
  }
  ++hdk::hw::faults;
}
