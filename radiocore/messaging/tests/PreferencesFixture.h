// A fresh handheld with the library's preferences unloaded, and the bytes of
// a preferences file built element by element as the file format gives them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "TempDevice.h"
#include "win32/types.h"

using Bytes = ByteList;

// Little-endian numbers, counted UTF-16 texts and checked blocks.
class FileImage {
 public:
  FileImage& number(uint32_t value);
  FileImage& text(const std::u16string& value);
  FileImage& block(const Bytes& data);
  FileImage& absentBlock();
  FileImage& raw(const Bytes& data);
  // Names the offset where the next element begins.
  FileImage& mark(const std::string& name);

  const Bytes& bytes() const { return bytes_; }
  size_t offset(const std::string& name) const { return marks_.at(name); }

 private:
  Bytes bytes_;
  std::map<std::string, size_t> marks_;
};

// The main preferences of a fresh system in file order, with fields that can
// be overridden by their position in the file's table (1 to 23; the list of
// service centres and the cell-broadcast settings follow).
struct MainFields {
  std::map<int, uint32_t> numbers;
  std::map<int, std::u16string> texts;
  std::vector<std::pair<std::u16string, std::u16string>> centres{{u"SIM Loading...", u""}};
  std::vector<uint32_t> cellBroadcast{0, 0, 0, 0};
  void writeTo(FileImage& image) const;
};

FileImage preferencesFile(const MainFields& fields, uint32_t version = 2, const std::map<int, Bytes>& blocks = {});

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::u16string preferencesPath();
  static Bytes readPreferencesFile();
  static void writePreferencesFile(const Bytes& bytes);
  static bool preferencesFileExists();
  // Unloads and loads again, as a restart of the library does.
  static void restartLibrary();

  hdk::testing::TempDevice device_;
};
