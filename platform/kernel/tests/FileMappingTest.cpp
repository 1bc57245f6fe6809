#include <gtest/gtest.h>

#include <cstring>

#include "TempDevice.h"
#include "win32/kernel.h"

namespace {

using hdk::testing::TempDevice;

class FileMappings : public ::testing::Test {
 protected:
  TempDevice device;
};

TEST_F(FileMappings, SecondCreateWithLargerSizeReturnsTheExistingBlock) {
  HANDLE first = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2064, u"Halcyon Deck Shared Memory");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  auto* view = static_cast<char*>(MapViewOfFile(first, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[2063], 0) << "a new block starts zeroed";
  std::strcpy(view, "block");

  HANDLE larger = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, u"Halcyon Deck Shared Memory");
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(MapViewOfFile(larger, FILE_MAP_WRITE, 0, 0, 8192), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  auto* same = static_cast<char*>(MapViewOfFile(larger, FILE_MAP_READ, 0, 0, 2064));
  ASSERT_NE(same, nullptr);
  EXPECT_STREQ(same, "block");

  EXPECT_TRUE(UnmapViewOfFile(same));
  EXPECT_FALSE(UnmapViewOfFile(same));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  UnmapViewOfFile(view);
  CloseHandle(larger);
  CloseHandle(first);
}

TEST_F(FileMappings, BadRequestsFailWithInvalidParameter) {
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 4096, 0), nullptr) << "offset off the granularity";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WaitForSingleObject(mapping, 0), WAIT_FAILED) << "a mapping is not waitable";
  CloseHandle(mapping);
}

}  // namespace
