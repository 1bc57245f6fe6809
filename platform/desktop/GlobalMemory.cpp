// Movable memory: a handle names a block that a lock makes reachable; the
// lock count is kept so that an unlock reports the last lock's end.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "win32/desktop.h"
#include "win32/errors.h"

namespace {

struct Block {
  size_t size = 0;
  int locks = 0;
  unsigned char* bytes = nullptr;
};

std::mutex blocksMutex;
std::set<Block*>& blocks() {
  static std::set<Block*>* all = new std::set<Block*>;
  return *all;
}

Block* known(HGLOBAL memory) {
  auto* block = static_cast<Block*>(memory);
  if (!block || !blocks().count(block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return block;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  auto* block = new (std::nothrow) Block;
  if (block) block->bytes = static_cast<unsigned char*>(std::calloc(1, bytes ? bytes : 1));
  if (!block || !block->bytes) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = bytes;
  std::lock_guard lock(blocksMutex);
  blocks().insert(block);
  return block;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  Block* block = known(memory);
  if (!block) return nullptr;
  ++block->locks;
  return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  Block* block = known(memory);
  if (!block) return FALSE;
  if (block->locks > 0) --block->locks;
  SetLastError(ERROR_SUCCESS);
  return block->locks > 0;
}

size_t GlobalSize(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  Block* block = known(memory);
  return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  Block* block = known(memory);
  if (!block) return memory;
  blocks().erase(block);
  std::free(block->bytes);
  delete block;
  return nullptr;
}
