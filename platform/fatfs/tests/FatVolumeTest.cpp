// The volume code checked by tools that know nothing of it: what it writes
// passes fsck.fat and reads back through mtools; what mkfs.fat and mtools
// write, it reads. Plus the rules of the file calls on a volume.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempDevice.h"
#include "TestBytes.h"
#include "OutsideTools.h"
#include "hdk/FatFileSystem.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace {

namespace fs = std::filesystem;
using hdk::fat::FatFileSystem;
using hdk::fat::MemoryDisk;
using hdk::testing::pattern;
using hdk::testing::readHostFile;
using hdk::testing::runTool;
using hdk::testing::writeHostFile;

class FatVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hdk::testing::diskToolsInstalled()) << "dosfstools and mtools are installed by tools/install-deps.sh";
    work_ = device_.path() / "work";
    fs::create_directories(work_);
  }
  std::shared_ptr<FatFileSystem> mountImage(const std::vector<uint8_t>& bytes) {
    disk_ = std::make_shared<MemoryDisk>(bytes);
    DWORD error = 0;
    auto volume = FatFileSystem::mount(disk_, error);
    EXPECT_EQ(error, DWORD(ERROR_SUCCESS));
    return volume;
  }
  DWORD put(FatFileSystem& volume, const std::u16string& path, const std::vector<uint8_t>& bytes,
            DWORD disposition = CREATE_ALWAYS) {
    uint64_t id = 0;
    bool existed = false;
    if (DWORD rc = volume.open(path, GENERIC_WRITE, 0, disposition, 0, id, existed); rc) return rc;
    DWORD done = 0;
    // In uneven pieces, so writes start and end inside sectors and clusters.
    for (size_t at = 0; at < bytes.size();) {
      DWORD piece = DWORD(std::min<size_t>(bytes.size() - at, 1000 + at % 777));
      if (DWORD rc = volume.write(id, at, bytes.data() + at, piece, done); rc) return rc;
      at += done;
    }
    return volume.close(id);
  }
  std::vector<uint8_t> get(FatFileSystem& volume, const std::u16string& path) {
    uint64_t id = 0, size = 0;
    bool existed = false;
    if (volume.open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, id, existed)) return {};
    volume.size(id, size);
    std::vector<uint8_t> bytes(size);
    DWORD done = 0;
    volume.read(id, 0, bytes.data(), DWORD(size), done);
    volume.close(id);
    bytes.resize(done);
    return bytes;
  }
  fs::path dump(const std::string& name) {
    fs::path path = work_ / name;
    writeHostFile(path, disk_->bytes());
    return path;
  }

  hdk::testing::TempDevice device_;
  fs::path work_;
  std::shared_ptr<MemoryDisk> disk_;
};

TEST_F(FatVolumeTest, WhatItWritesPassesFsckAndReadsBackThroughMtools) {
  struct Case {
    uint32_t sectors;
    int bits;
  };
  for (Case c : {Case{2048, 12}, Case{32768, 16}}) {
    SCOPED_TRACE(c.sectors);
    MemoryDisk blank(std::vector<uint8_t>(size_t(c.sectors) * 512, 0xFF));
    ASSERT_EQ(hdk::fat::format(blank), DWORD(ERROR_SUCCESS));
    auto volume = mountImage(blank.bytes());
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->fatBits(), c.bits);

    auto big = pattern(70000, 3), small = pattern(513, 9);
    ASSERT_EQ(volume->makeFolder(u"Program Files"), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume->makeFolder(u"Program Files\\Halcyon Deck"), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(put(*volume, u"Program Files\\Halcyon Deck\\Halcyon Deck.exe", big), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(put(*volume, u"README.TXT", small), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(put(*volume, u"gone.tmp", small), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume->remove(u"gone.tmp"), DWORD(ERROR_SUCCESS));
    // Many long names in the root and in a folder that has to grow.
    for (int i = 0; i < 40; ++i) {
      std::u16string name = u"Program Files\\Halcyon Deck\\language file number " + std::u16string(1, u'A' + i % 26) +
                            (i >= 26 ? u"x" : u"") + u".dll";
      ASSERT_EQ(put(*volume, name, pattern(100 + i, uint8_t(i))), DWORD(ERROR_SUCCESS)) << i;
    }
    ASSERT_EQ(volume->rename(u"README.TXT", u"Program Files\\Read me first.txt", false), DWORD(ERROR_SUCCESS));
    // Shrunk to part of a cluster: the chain follows the size.
    uint64_t id = 0;
    bool existed = false;
    ASSERT_EQ(volume->open(u"Program Files\\Halcyon Deck\\Halcyon Deck.exe", GENERIC_WRITE, 0, OPEN_EXISTING, 0, id,
                           existed),
              DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume->truncate(id, 5000), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume->close(id), DWORD(ERROR_SUCCESS));
    big.resize(5000);
    volume.reset();

    auto image = dump("volume.img");
    std::string report;
    EXPECT_EQ(runTool("fsck.fat -n -v " + image.string(), &report), 0) << report;
    const std::string i = " -i " + image.string() + " ";
    ASSERT_EQ(runTool("mcopy -n" + i + "\"::/Program Files/Halcyon Deck/Halcyon Deck.exe\" " + (work_ / "a").string()), 0);
    EXPECT_EQ(readHostFile(work_ / "a"), big);
    ASSERT_EQ(runTool("mcopy -n" + i + "\"::/Program Files/Read me first.txt\" " + (work_ / "b").string()), 0);
    EXPECT_EQ(readHostFile(work_ / "b"), small);
    std::string listing;
    ASSERT_EQ(runTool("mdir -a" + i + "\"::/Program Files/Halcyon Deck\"", &listing), 0);
    EXPECT_NE(listing.find("language file number Nx.dll"), std::string::npos) << listing;
    EXPECT_NE(runTool("mdir" + i + "::/gone.tmp"), 0);
    EXPECT_NE(runTool("mdir" + i + "::/README.TXT"), 0);
  }
}

TEST_F(FatVolumeTest, ReadsWhatMkfsAndMtoolsWrote) {
  const fs::path image = work_ / "made.img";
  ASSERT_EQ(runTool("mkfs.fat -F 12 -n JACKET -C " + image.string() + " 1024"), 0);
  auto content = pattern(150000, 1);
  writeHostFile(work_ / "content", content);
  const std::string i = " -i " + image.string() + " ";
  ASSERT_EQ(runTool("mmd" + i + "\"::/Velmor Files\""), 0);
  ASSERT_EQ(runTool("mcopy" + i + (work_ / "content").string() + " \"::/Velmor Files/Radio Core Library.dll\""), 0);
  ASSERT_EQ(runTool("mcopy" + i + (work_ / "content").string() + " ::/SHORT.BIN"), 0);
  ASSERT_EQ(runTool("mattrib +r +h" + i + "::/SHORT.BIN"), 0);

  auto volume = mountImage(readHostFile(image));
  ASSERT_TRUE(volume);
  EXPECT_EQ(get(*volume, u"velmor files\\RADIO CORE LIBRARY.DLL"), content);
  std::vector<hdk::files::VolumeEntry> root;
  ASSERT_EQ(volume->list(u"", root), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(root.size(), 2u);
  hdk::files::VolumeEntry entry;
  ASSERT_EQ(volume->stat(u"SHORT.BIN", entry), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(entry.size, content.size());
  EXPECT_EQ(entry.attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // A read-only file is neither written nor deleted.
  EXPECT_EQ(put(*volume, u"SHORT.BIN", content, OPEN_EXISTING), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(volume->remove(u"SHORT.BIN"), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(volume->removeFolder(u"Velmor Files"), DWORD(ERROR_DIR_NOT_EMPTY));
}

// Two files written by turns lie in pieces on the disk; reads of every
// size from every offset give their bytes, across the gaps between pieces.
TEST_F(FatVolumeTest, AFileInPiecesReadsBackAtAnyOffsetAndSize) {
  MemoryDisk blank(std::vector<uint8_t>(size_t(8192) * 512, 0xFF));
  ASSERT_EQ(hdk::fat::format(blank), DWORD(ERROR_SUCCESS));
  auto volume = mountImage(blank.bytes());
  ASSERT_TRUE(volume);
  const auto first = pattern(60000, 4), second = pattern(60000, 5);
  uint64_t a = 0, b = 0;
  bool existed = false;
  ASSERT_EQ(volume->open(u"first.bin", GENERIC_WRITE | GENERIC_READ, 0, CREATE_ALWAYS, 0, a, existed), 0u);
  ASSERT_EQ(volume->open(u"second.bin", GENERIC_WRITE, 0, CREATE_ALWAYS, 0, b, existed), 0u);
  DWORD done = 0;
  for (size_t at = 0; at < first.size(); at += 5000) {
    ASSERT_EQ(volume->write(a, at, first.data() + at, 5000, done), 0u);
    ASSERT_EQ(volume->write(b, at, second.data() + at, 5000, done), 0u);
  }
  ASSERT_EQ(volume->close(b), 0u);
  for (uint64_t offset : {0, 1, 511, 512, 4999, 5000, 5120, 30001}) {
    for (DWORD size : {1u, 511u, 512u, 513u, 4096u, 10000u, 60000u}) {
      SCOPED_TRACE(std::to_string(offset) + "+" + std::to_string(size));
      std::vector<uint8_t> bytes(size, 0xEE);
      ASSERT_EQ(volume->read(a, offset, bytes.data(), size, done), 0u);
      ASSERT_EQ(done, std::min<uint64_t>(size, first.size() - offset));
      bytes.resize(done);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), first.begin() + std::ptrdiff_t(offset)));
    }
  }
  ASSERT_EQ(volume->close(a), 0u);
  EXPECT_EQ(get(*volume, u"second.bin"), second);
}

TEST_F(FatVolumeTest, SharingFullDiskAndDamagedBootSector) {
  MemoryDisk blank(std::vector<uint8_t>(2048 * 512, 0));
  ASSERT_EQ(hdk::fat::format(blank), DWORD(ERROR_SUCCESS));
  auto volume = mountImage(blank.bytes());
  ASSERT_TRUE(volume);
  uint64_t reader = 0, other = 0;
  bool existed = false;
  ASSERT_EQ(put(*volume, u"shared.txt", pattern(10, 0)), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(volume->open(u"shared.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, reader, existed), 0u);
  EXPECT_EQ(volume->open(u"shared.txt", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0, other, existed),
            DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(volume->open(u"shared.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, other, existed), 0u);
  EXPECT_EQ(volume->remove(u"shared.txt"), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(volume->rename(u"shared.txt", u"moved.txt", false), DWORD(ERROR_SHARING_VIOLATION));
  volume->close(reader);
  volume->close(other);
  EXPECT_EQ(volume->open(u"shared.txt", GENERIC_READ, 0, CREATE_NEW, 0, other, existed), DWORD(ERROR_FILE_EXISTS));
  EXPECT_EQ(volume->open(u"no\\such.txt", GENERIC_READ, 0, OPEN_EXISTING, 0, other, existed),
            DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(volume->open(u"bad:name", GENERIC_WRITE, 0, CREATE_NEW, 0, other, existed), DWORD(ERROR_INVALID_NAME));

  // Filling the disk: the write stops short, the file keeps what fit, and
  // after it is deleted every cluster is free again.
  const uint32_t free = volume->freeClusters();
  auto huge = pattern(size_t(free + 10) * volume->clusterBytes(), 5);
  ASSERT_EQ(volume->open(u"huge.bin", GENERIC_WRITE, 0, CREATE_NEW, 0, other, existed), 0u);
  DWORD done = 0;
  EXPECT_EQ(volume->write(other, 0, huge.data(), DWORD(huge.size()), done), DWORD(ERROR_DISK_FULL));
  EXPECT_EQ(done, free * volume->clusterBytes());
  volume->close(other);
  EXPECT_EQ(volume->remove(u"huge.bin"), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(volume->freeClusters(), free);

  // A boot sector that is not a FAT volume's is refused, not guessed at.
  auto damaged = blank.bytes();
  damaged[12] = 0;  // bytes per sector 0
  DWORD error = 0;
  EXPECT_FALSE(FatFileSystem::mount(std::make_shared<MemoryDisk>(damaged), error));
  EXPECT_EQ(error, DWORD(ERROR_UNRECOGNIZED_VOLUME));
}

}  // namespace
