// The released program's own digest, checked independently with md5sum, and
// the start-up check on copies of it in the desktop side's files; the version
// block read from this test program, which carries the product's.
#include <gtest/gtest.h>

#include "DesktopTesting.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "PackageCheck.h"
#include "TempDevice.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/resources.h"

namespace desktop {
namespace {

using Bytes = std::vector<uint8_t>;
using desktop::testing::readFile;
namespace fs = std::filesystem;

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
std::vector<size_t> markerPositions(const Bytes& file) {
  std::vector<size_t> found;
  for (auto at = file.begin();
       (at = std::search(at, file.end(), kPackageStamp, kPackageStamp + kMarkerSize)) != file.end(); ++at)
    found.push_back(size_t(at - file.begin()));
  return found;
}

TEST(PackageCheckTest, TheReleasedProgramCarriesTheDigestMd5sumComputes) {
  Bytes program = readFile(KILNAPP_PATH);
  auto markers = markerPositions(program);
  ASSERT_EQ(markers.size(), 1u);
  const size_t p = markers[0] + kMarkerSize;
  std::string stored;
  char two[3];
  for (size_t i = p; i < p + 16; ++i) {
    std::snprintf(two, sizeof two, "%02x", program[i]);
    stored += two;
  }
  std::string command = "{ head -c " + std::to_string(p) + " '" KILNAPP_PATH "'; tail -c +" + std::to_string(p + 17) +
                        " '" KILNAPP_PATH "'; } | md5sum";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[128] = {};
  ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  EXPECT_EQ(std::string(line).substr(0, 32), stored);
}

TEST(PackageCheckTest, TheStartUpCheckOnCopiesOfTheProgram) {
  hdk::testing::TempDevice desktopSide;
  const fs::path copy = desktopSide.path() / "fs" / "KilnApp.exe";
  fs::create_directories(copy.parent_path());
  const Bytes program = readFile(KILNAPP_PATH);
  const size_t digestAt = markerPositions(program).at(0) + kMarkerSize;

  struct Case {
    const char* what;
    Bytes file;
    bool checked;
    bool matches;
    DWORD error;
  };
  Bytes oneByte = program;
  oneByte[10] ^= 0x01;
  Bytes digestByte = program;
  digestByte[digestAt + 3] ^= 0x80;
  Bytes cut(program.begin(), program.begin() + long(digestAt));
  Bytes noMarker(program.begin(), program.begin() + long(digestAt - kMarkerSize));
  const Case cases[] = {
      {"as released", program, true, true, 0},
      {"one byte changed", oneByte, true, false, 0},
      {"digest changed", digestByte, true, false, 0},
      {"cut after the marker", cut, false, false, kErrorCutShort},
      {"no marker", noMarker, false, false, ERROR_NOT_FOUND},
  };
  for (const auto& c : cases) {
    writeFile(copy, c.file);
    bool matches = !c.matches;
    SetLastError(0);
    EXPECT_EQ(VerifyPackageDigest(&matches, u"\\KilnApp.exe"), c.checked) << c.what;
    EXPECT_EQ(matches, c.matches) << c.what;
    if (!c.checked) {
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
  }
  bool matches = true;
  EXPECT_FALSE(VerifyPackageDigest(&matches, u"\\Missing.exe"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

std::vector<uint8_t> ownVersionBlock() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_VERSION);
  if (!found) return {};
  auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  return std::vector<uint8_t>(bytes, bytes + SizeofResource(nullptr, found));
}

TEST(PackageCheckTest, TheVersionBlockAndHostileOnes) {
  LPCWSTR text = GetVersionText();
  ASSERT_NE(text, nullptr);
  const std::string version = hdk::toUtf8(text);
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << version;
  EXPECT_EQ(hdk::toUtf8(GetProductVersionText()), version);  // the build writes both from one setting

  Bytes block = ownVersionBlock();
  ASSERT_GT(block.size(), 160u);
  Bytes zeroLength = block;
  zeroLength[152] = zeroLength[153] = 0;  // an entry of length 0 must not hold the walk
  Bytes pastTable = block;
  pastTable[152] = 0xFF;
  pastTable[153] = 0x7F;
  Bytes tableLength = block;
  tableLength[128] = 0xFF;  // a table longer than the block
  tableLength[129] = 0xFF;
  const std::pair<const char*, Bytes> hostile[] = {
      {"entry of length 0", zeroLength}, {"entry past the table", pastTable},
      {"truncated", Bytes(block.begin(), block.begin() + 150)}};
  for (const auto& [what, bytes] : hostile)
    EXPECT_EQ(ProductVersionOfBlock(bytes.data(), bytes.size()), u"") << what;
  EXPECT_EQ(hdk::toUtf8(ProductVersionOfBlock(tableLength.data(), tableLength.size())), version);
}

}  // namespace
}  // namespace desktop
