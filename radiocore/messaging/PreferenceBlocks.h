// The library's copy of the per-service preference blocks.
#pragma once

#include <cstdint>
#include <memory>

#include "ServiceId.h"

class PreferenceBlocks {
 public:
  struct Block {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
  };

  static PreferenceBlocks& library();

  // Null for an id that names no block.
  Block* find(int id);
  void clear();

  bool isModified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }

 private:
  Block blocks_[GSM::cServiceCount];
  bool modified_ = false;
};
