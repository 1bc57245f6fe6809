#include "PreferenceBlocks.h"

PreferenceBlocks& PreferenceBlocks::library() {
  static PreferenceBlocks blocks;
  return blocks;
}

PreferenceBlocks::Block* PreferenceBlocks::find(int id) {
  if (id < 0 || id >= GSM::cServiceCount) return nullptr;
  return &blocks_[id];
}

void PreferenceBlocks::clear() {
  for (Block& block : blocks_) {
    block.data.reset();
    block.size = 0;
  }
  modified_ = false;
}
