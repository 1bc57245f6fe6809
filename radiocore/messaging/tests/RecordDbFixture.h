// A fresh handheld with a scratch file for the record database's tests.
#pragma once

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "TempDevice.h"

class RecordDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static const WCHAR* path() { return u"\\Inbox.dat"; }
  static ByteList readFile() { return readFileBytes(path()); }
  static void writeFile(const ByteList& bytes) { ASSERT_TRUE(writeFileBytes(path(), bytes)); }

  hdk::testing::TempDevice device_;
};
