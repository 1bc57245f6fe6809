// The disk checked by tools that know nothing of the driver: a volume made by
// mkfs.fat, preloaded into the chips, reads back through the driver; files
// that mtools adds to and deletes from a copy are carried onto the flash
// through the driver's writes; the raw chips, dumped, pass fsck.fat and give
// mtools the same files.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DiskFixture.h"
#include "OutsideTools.h"
#include "win32/errors.h"
#include "win32/flashdisk.h"

namespace blockstore::testing {
namespace {

namespace fs = std::filesystem;
using hdk::testing::readHostFile;
using hdk::testing::runTool;
using hdk::testing::writeHostFile;

class OutsideCheckTest : public DiskFixture {};

TEST_F(OutsideCheckTest, MkfsVolumeThroughTheDriverPassesFsckAndMtools) {
  ASSERT_TRUE(hdk::testing::diskToolsInstalled()) << "dosfstools and mtools are installed by tools/install-deps.sh";
  prepare();
  const fs::path work = device_->path() / "outside";
  fs::create_directories(work);
  const fs::path volume = work / "volume.img", changed = work / "changed.img", dump = work / "dump.img";
  ASSERT_EQ(runTool("mkfs.fat -F 12 -n JACKET -C " + volume.string() + " 1024"), 0);
  auto original = readHostFile(volume);
  ASSERT_EQ(original.size(), 1u << 20);
  std::memcpy(flash().image().data(), original.data(), original.size());

  ASSERT_NE(start(), 0u);
  // The boot sector and the FATs read back as mkfs wrote them (the four
  // marker bytes, boot code to the file system, read as zeros).
  std::vector<uint8_t> head(64 * 512);
  ASSERT_EQ(readSectors(0, 64, head.data()), 0u);
  std::vector<uint8_t> expected(original.begin(), original.begin() + head.size());
  std::memset(expected.data() + 444, 0, 4);
  EXPECT_EQ(head, expected);
  // A formatted volume starts protected.
  EXPECT_EQ(writeSectors(100, 1, head.data()), DWORD(ERROR_WRITE_PROTECT));

  // Files added and deleted on a copy by mtools.
  fs::copy_file(volume, changed);
  std::vector<uint8_t> content(70000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 31 + (i >> 8));
  writeHostFile(work / "a.bin", content.data(), content.size());
  writeHostFile(work / "b.txt", reinterpret_cast<const uint8_t*>("short lived\n"), 12);
  const std::string image = " -i " + changed.string() + " ";
  ASSERT_EQ(runTool("mmd" + image + "::/DATA"), 0);
  ASSERT_EQ(runTool("mcopy" + image + (work / "a.bin").string() + " ::/DATA/A.BIN"), 0);
  ASSERT_EQ(runTool("mcopy" + image + (work / "b.txt").string() + " ::/B.TXT"), 0);
  ASSERT_EQ(runTool("mdel" + image + "::/B.TXT"), 0);
  auto target = readHostFile(changed);

  // Carried onto the flash sector by sector, as a file system would.
  DWORD guard = DISK_UNPROTECT_GUARD;
  ASSERT_TRUE(control(IOCTL_DISK_UNPROTECT, &guard, sizeof guard));
  for (DWORD s = 0; s < target.size() / 512; ++s) {
    if (std::memcmp(target.data() + s * 512, original.data() + s * 512, 512) != 0) {
      ASSERT_EQ(writeSectors(s, 1, target.data() + s * 512), 0u) << s;
    }
  }
  ASSERT_TRUE(control(IOCTL_DISK_PROTECT, nullptr, 0));

  writeHostFile(dump, raw(), 1u << 20);
  EXPECT_EQ(runTool("fsck.fat -n " + dump.string()), 0);
  ASSERT_EQ(runTool("mcopy -n -i " + dump.string() + " ::/DATA/A.BIN " + (work / "back.bin").string()), 0);
  EXPECT_EQ(readHostFile(work / "back.bin"), content);
  EXPECT_NE(runTool("mdir -i " + dump.string() + " ::/B.TXT"), 0);
  // The only bytes of the dump that differ from the mtools image are the marker's.
  auto dumped = readHostFile(dump);
  std::vector<size_t> differing;
  for (size_t i = 0; i < dumped.size(); ++i)
    if (dumped[i] != target[i]) differing.push_back(i);
  for (size_t at : differing) EXPECT_TRUE(at >= 444 && at < 448) << at;
  EXPECT_EQ(std::vector<uint8_t>(dumped.begin() + 444, dumped.begin() + 448), (std::vector<uint8_t>{1, 0, 0, 0}));
}

}  // namespace
}  // namespace blockstore::testing
