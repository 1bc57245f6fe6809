#include "SharedBlock.h"

#include <cstring>

#include "IpcCodes.h"

SharedBlock::SharedBlock(bool counted) : counted_(counted) {
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, ipc::kBlockSize, ipc::kBlockName);
  if (!mapping_) {
    status_ = ipc::kIpcNoMapping;
    return;
  }
  bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (counted_ && !existed) {
    // No server made it: a client does not keep a block of its own alive.
    CloseHandle(mapping_);
    mapping_ = nullptr;
    status_ = ipc::kIpcNoServer;
    return;
  }
  block_ = static_cast<uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, ipc::kBlockSize));
  if (!block_) {
    CloseHandle(mapping_);
    mapping_ = nullptr;
    status_ = ipc::kIpcNoView;
    return;
  }
  if (!existed) std::memset(block_, 0, ipc::kBlockSize);
  if (counted_) {
    slot_.claim(word(ipc::kClientCountOffset));
    InterlockedIncrement(word(ipc::kClientCountOffset));
  }
}

SharedBlock::~SharedBlock() {
  if (block_) {
    // The slot first: should this process die in between, the count stays
    // one too high (a callback waits its time-out) rather than too low (a
    // client's acknowledgement missing from the count).
    if (counted_ && slot_.release()) InterlockedDecrement(word(ipc::kClientCountOffset));
    UnmapViewOfFile(block_);
  }
  if (mapping_) CloseHandle(mapping_);
}

uint32_t SharedBlock::load(uint32_t offset) const {
  return static_cast<uint32_t>(__atomic_load_n(word(offset), __ATOMIC_SEQ_CST));
}

void SharedBlock::store(uint32_t offset, uint32_t value) const {
  __atomic_store_n(word(offset), static_cast<LONG>(value), __ATOMIC_SEQ_CST);
}
