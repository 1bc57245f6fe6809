// A fresh handheld with a scratch file for the record database's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempDevice.h"
#include "win32/types.h"

using ByteList = std::vector<uint8_t>;

// Little-endian words and raw bytes, as expected in a file.
ByteList words(std::initializer_list<uint32_t> values);
ByteList operator+(ByteList a, const ByteList& b);

class RecordDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static const WCHAR* path() { return u"\\Inbox.dat"; }
  static ByteList readFile();
  static void writeFile(const ByteList& bytes);

  hdk::testing::TempDevice device_;
};
