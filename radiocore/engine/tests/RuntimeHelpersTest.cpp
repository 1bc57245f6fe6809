#include <gtest/gtest.h>

#include <cstdint>

#include "FileHandle.h"
#include "MemoryBuffer.h"
#include "RoundUp.h"
#include "TempDevice.h"
#include "win32/errors.h"
#include "win32/files.h"

// An impossible request must come back as a failure, as it does from the
// handheld's heap, rather than end the sanitised test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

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

TEST(FileHandle, OpensClosesAndNamesItsFailures) {
  hdk::testing::TempDevice device;
  FileHandle missing;
  const GSM::Result refused = missing.open(u"\\No such folder\\x.dat", GENERIC_READ, 0, OPEN_EXISTING, 0);
  EXPECT_EQ(refused.functionCode(), 4153);
  EXPECT_EQ(refused.source(), GSM::Result::cSystemError);
  EXPECT_EQ(refused.errorCode(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(missing.getHandle(), INVALID_HANDLE_VALUE);

  {
    FileHandle file;
    ASSERT_TRUE(file.open(u"\\kept.dat", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL).isOk());
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file.getHandle(), "abc", 3, &written, nullptr));
    // Going out of scope closes it: the file can be opened alone again.
  }
  FileHandle again;
  ASSERT_TRUE(again.open(u"\\kept.dat", GENERIC_READ, 0, OPEN_EXISTING, 0).isOk());
  EXPECT_EQ(GetFileSize(again.getHandle(), nullptr), 3u);
  EXPECT_TRUE(again.close().isOk());
  EXPECT_EQ(again.getHandle(), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(again.close().isOk());
}

}  // namespace
