#include <malloc.h>

#include <cstdlib>

#include "win32/kernel.h"

namespace {

// Blocks of 128 KB and more (bitmaps, decoded pictures, a file read whole) are
// mapped on their own and go back to the system when freed. By default the
// C library raises that bound each time such a block is freed and then serves
// the large blocks from its heap, where one that is freed stays resident for
// as long as a smaller block above it lives: a program that draws its screens
// kept megabytes of freed pictures.
[[maybe_unused]] const bool kLargeBlocksMapped = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;

}  // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes) {
  void* block = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, bytes == 0 ? 1 : bytes) : std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}
