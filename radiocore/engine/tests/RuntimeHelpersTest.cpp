#include <gtest/gtest.h>

#include <cstdint>

#include "MemoryBuffer.h"
#include "RoundUp.h"

// An impossible request must come back as a failure, as it does from the
// handheld's heap, rather than end the sanitised test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

TEST(RoundUp, RaisesToTheNextMultiple) {
  struct Case {
    DWORD value, unit, expected;
  } cases[] = {{10, 4, 12}, {12, 4, 12}, {0, 4, 0}, {1, 512, 512}, {513, 512, 1024}, {7, 0, 7}};
  for (const auto& c : cases) {
    DWORD value = c.value;
    roundUp(value, c.unit);
    EXPECT_EQ(value, c.expected) << c.value << " to " << c.unit;
  }
}

TEST(MemoryBuffer, ANewBlockReplacesTheOldOneAndAFailureKeepsIt) {
  MemoryBuffer buffer;
  EXPECT_EQ(buffer.getData(), nullptr);
  GSM::Result result = buffer.allocate(64);
  EXPECT_TRUE(result.isOk());
  EXPECT_EQ(result.functionCode(), 4155);
  ASSERT_NE(buffer.getData(), nullptr);
  static_cast<char*>(buffer.getData())[63] = 'x';

  void* kept = buffer.getData();
  result = buffer.allocate(SIZE_MAX / 2);
  EXPECT_EQ(result.errorCode(), 4201u);
  EXPECT_EQ(result.source(), GSM::Result::cStringId);
  EXPECT_EQ(buffer.getData(), kept);
  EXPECT_EQ(static_cast<char*>(buffer.getData())[63], 'x');

  EXPECT_TRUE(buffer.allocate(16).isOk());
}

}  // namespace
