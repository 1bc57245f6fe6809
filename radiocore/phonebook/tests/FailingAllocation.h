// Memory that runs out on cue: the program's nothrow allocations of one size,
// made on the arming thread, fail after a number of them succeeded, so that a
// test reaches the paths that handle a null from `new (std::nothrow)`.
#pragma once

#include <cstddef>

class FailingAllocation {
 public:
  // After `succeeding` allocations of `size` bytes, the following ones fail.
  FailingAllocation(std::size_t size, int succeeding);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
};
