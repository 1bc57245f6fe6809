#include "hdk/Handles.h"

#include <mutex>
#include <vector>

#include "win32/errors.h"
#include "win32/kernel.h"

namespace hdk {
namespace {

// A handle is (generation, index) packed above the two low bits, so a closed
// handle whose place is reused is still told apart for a while, and no handle
// is ever NULL, INVALID_HANDLE_VALUE or a pseudo handle.
constexpr uintptr_t kIndexBits = 20;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kIndexBits) - 1;

struct Entry {
  std::shared_ptr<HandleObject> object;
  uint32_t generation = 1;
};

struct Table {
  std::mutex guard;
  std::vector<Entry> entries;
  std::vector<uint32_t> freeIndices;
};

Table& table() {
  static Table* t = new Table;  // handles may be closed during exit
  return *t;
}

bool decode(HANDLE handle, uint32_t& index, uint32_t& generation) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  if ((value & 3) != 0 || value == 0) return false;
  value >>= 2;
  uintptr_t packedIndex = value & kIndexMask;
  if (packedIndex == 0) return false;
  index = static_cast<uint32_t>(packedIndex - 1);
  generation = static_cast<uint32_t>(value >> kIndexBits);
  return true;
}

}  // namespace

HANDLE addHandle(std::shared_ptr<HandleObject> object) {
  Table& t = table();
  std::lock_guard lock(t.guard);
  uint32_t index;
  if (!t.freeIndices.empty()) {
    index = t.freeIndices.back();
    t.freeIndices.pop_back();
  } else {
    index = static_cast<uint32_t>(t.entries.size());
    t.entries.emplace_back();
  }
  Entry& entry = t.entries[index];
  entry.object = std::move(object);
  uintptr_t value = ((uintptr_t{entry.generation & 0xFFFFF} << kIndexBits) | (index + 1)) << 2;
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> findHandle(HANDLE handle) {
  uint32_t index, generation;
  if (!decode(handle, index, generation)) return nullptr;
  Table& t = table();
  std::lock_guard lock(t.guard);
  if (index >= t.entries.size()) return nullptr;
  Entry& entry = t.entries[index];
  if (!entry.object || (entry.generation & 0xFFFFF) != generation) return nullptr;
  return entry.object;
}

namespace {
std::shared_ptr<HandleObject> takeHandle(HANDLE handle) {
  uint32_t index, generation;
  if (!decode(handle, index, generation)) return nullptr;
  Table& t = table();
  std::lock_guard lock(t.guard);
  if (index >= t.entries.size()) return nullptr;
  Entry& entry = t.entries[index];
  if (!entry.object || (entry.generation & 0xFFFFF) != generation) return nullptr;
  std::shared_ptr<HandleObject> object = std::move(entry.object);
  entry.object.reset();
  ++entry.generation;
  t.freeIndices.push_back(index);
  return object;
}
}  // namespace

}  // namespace hdk

BOOL CloseHandle(HANDLE handle) {
  if (handle == GetCurrentProcess() || handle == GetCurrentThread()) return TRUE;
  std::shared_ptr<hdk::HandleObject> object = hdk::takeHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->close() ? TRUE : FALSE;
}
