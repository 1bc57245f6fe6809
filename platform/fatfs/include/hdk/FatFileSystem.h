// A FAT12 or FAT16 volume on a disk of 512-byte sectors, with long names,
// serving the platform's file calls (hdk::files::Volume). The layout is the
// standard FAT on-disk format, so that other FAT tools read the volume:
// boot sector and BIOS parameter block, two copies of the allocation table, a
// fixed root folder, 32-byte folder entries with long-name entries before
// their short entry.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hdk/MountedVolume.h"
#include "win32/types.h"

// System error codes of the volume's own failures.
#define ERROR_UNRECOGNIZED_VOLUME 1005L
#define ERROR_FILE_CORRUPT 1392L

namespace hdk::fat {

inline constexpr uint32_t kSectorBytes = 512;

// The sectors a volume lives on.
class BlockDevice {
 public:
  virtual ~BlockDevice() = default;
  virtual uint32_t sectorCount() = 0;
  // ERROR_SUCCESS or the disk's error.
  virtual DWORD read(uint32_t start, uint32_t count, uint8_t* into) = 0;
  virtual DWORD write(uint32_t start, uint32_t count, const uint8_t* from) = 0;
};

// Sectors in memory (an image a tool writes out).
class MemoryDisk final : public BlockDevice {
 public:
  explicit MemoryDisk(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint32_t sectorCount() override { return uint32_t(bytes_.size() / kSectorBytes); }
  DWORD read(uint32_t start, uint32_t count, uint8_t* into) override;
  DWORD write(uint32_t start, uint32_t count, const uint8_t* from) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct FormatOptions {
  uint32_t sectorsPerTrack = 32;
  uint32_t heads = 2;
  std::string label = "NO NAME";  // at most 11 characters
  uint32_t serial = 0x48444B31;
};

// Writes an empty FAT12 volume (FAT16 when the disk holds too many clusters
// for FAT12) over the whole disk.
DWORD format(BlockDevice& disk, const FormatOptions& options = {});

// Whether a boot sector holds a FAT12 or FAT16 volume this code mounts.
bool isFatBootSector(const uint8_t* sector);

class FatFileSystem final : public hdk::files::Volume {
 public:
  // Null with `error` when the disk holds no volume it can serve.
  static std::shared_ptr<FatFileSystem> mount(std::shared_ptr<BlockDevice> disk, DWORD& error);
  ~FatFileSystem() override;

  int fatBits() const { return fatBits_; }
  uint32_t freeClusters();
  uint32_t clusterBytes() const { return sectorsPerCluster_ * kSectorBytes; }

  DWORD stat(const std::u16string& path, hdk::files::VolumeEntry& out) override;
  DWORD list(const std::u16string& folder, std::vector<hdk::files::VolumeEntry>& out) override;
  DWORD open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition, DWORD attributes, uint64_t& id,
             bool& existed) override;
  DWORD read(uint64_t id, uint64_t offset, void* buffer, DWORD size, DWORD& done) override;
  DWORD write(uint64_t id, uint64_t offset, const void* buffer, DWORD size, DWORD& done) override;
  DWORD size(uint64_t id, uint64_t& out) override;
  DWORD truncate(uint64_t id, uint64_t size) override;
  DWORD flush(uint64_t id) override;
  DWORD times(uint64_t id, FILETIME& created, FILETIME& accessed, FILETIME& written) override;
  DWORD setTimes(uint64_t id, const FILETIME* created, const FILETIME* accessed, const FILETIME* written) override;
  DWORD close(uint64_t id) override;
  DWORD remove(const std::u16string& path) override;
  DWORD rename(const std::u16string& from, const std::u16string& to, bool replace) override;
  DWORD makeFolder(const std::u16string& path) override;
  DWORD removeFolder(const std::u16string& path) override;
  DWORD setAttributes(const std::u16string& path, DWORD attributes) override;

 private:
  struct Slot;     // a folder entry found
  struct Folder;   // a folder's bytes and the sectors they came from
  struct Node;     // an open file
  struct Handle;   // one open of it

  explicit FatFileSystem(std::shared_ptr<BlockDevice> disk) : disk_(std::move(disk)) {}
  DWORD load();

  uint32_t next(uint32_t cluster) const;
  void setNext(uint32_t cluster, uint32_t value);
  bool isEnd(uint32_t value) const;
  uint32_t endMark() const { return fatBits_ == 12 ? 0xFFF : 0xFFFF; }
  DWORD flushTable();
  DWORD allocate(uint32_t after, uint32_t& cluster);
  void freeChain(uint32_t first);
  std::vector<uint32_t> chain(uint32_t first) const;
  uint32_t sectorOf(uint32_t cluster) const { return dataStart_ + (cluster - 2) * sectorsPerCluster_; }

  DWORD readFolder(uint32_t firstCluster, Folder& out);
  DWORD writeFolder(Folder& folder);
  DWORD growFolder(Folder& folder);
  std::vector<Slot> entries(const Folder& folder) const;
  DWORD findFolder(const std::vector<std::u16string>& parts, uint32_t& firstCluster);
  DWORD lookUp(const std::u16string& path, uint32_t& folderCluster, Slot& slot, std::u16string& leaf);
  DWORD addEntry(uint32_t folderCluster, const std::u16string& name, uint8_t attributes, uint32_t firstCluster,
                 uint32_t size, const uint8_t* times, Slot& made);
  DWORD dropEntry(uint32_t folderCluster, const Slot& slot);
  DWORD updateEntry(Node& node);
  bool isOpen(uint32_t folderCluster, uint32_t index) const;

  std::shared_ptr<BlockDevice> disk_;
  std::mutex mutex_;
  int fatBits_ = 12;
  uint32_t sectorsPerCluster_ = 1, reserved_ = 1, fats_ = 2, fatSectors_ = 0, rootEntries_ = 0;
  uint32_t rootStart_ = 0, dataStart_ = 0, clusters_ = 0, totalSectors_ = 0;
  std::vector<uint8_t> table_;         // the first allocation table
  std::vector<bool> tableDirty_;       // by sector
  uint32_t hint_ = 2;
  std::map<uint64_t, std::shared_ptr<Handle>> handles_;
  std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<Node>> nodes_;  // (folder cluster, entry index)
  uint64_t nextId_ = 1;
};

}  // namespace hdk::fat
