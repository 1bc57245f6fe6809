// The boot sector, and an empty volume written over a disk.
#include <cstring>

#include "FatBytes.h"
#include "hdk/FatFileSystem.h"
#include "win32/diskio.h"
#include "win32/errors.h"

namespace hdk::fat {
namespace {

// Largest cluster counts of each kind (the limits the FAT format sets).
constexpr uint32_t kMaxFat12Clusters = 4084, kMaxFat16Clusters = 65524;

}  // namespace

DWORD MemoryDisk::read(uint32_t start, uint32_t count, uint8_t* into) {
  if (start > sectorCount() || count > sectorCount() - start) return ERROR_SECTOR_NOT_FOUND;
  std::memcpy(into, bytes_.data() + size_t(start) * kSectorBytes, size_t(count) * kSectorBytes);
  return ERROR_SUCCESS;
}

DWORD MemoryDisk::write(uint32_t start, uint32_t count, const uint8_t* from) {
  if (start > sectorCount() || count > sectorCount() - start) return ERROR_SECTOR_NOT_FOUND;
  std::memcpy(bytes_.data() + size_t(start) * kSectorBytes, from, size_t(count) * kSectorBytes);
  return ERROR_SUCCESS;
}

bool isFatBootSector(const uint8_t* s) {
  if (s[510] != 0x55 || s[511] != 0xAA) return false;
  uint32_t bytes = get16(s + 11), perCluster = s[13], reserved = get16(s + 14), fats = s[16];
  uint32_t fatSectors = get16(s + 22);
  if (bytes != kSectorBytes || perCluster == 0 || (perCluster & (perCluster - 1)) || reserved == 0 || fats == 0 ||
      fatSectors == 0)
    return false;
  return true;
}

DWORD format(BlockDevice& disk, const FormatOptions& options) {
  const uint32_t total = disk.sectorCount();
  if (total < 64) return ERROR_INVALID_PARAMETER;
  const uint32_t reserved = 1, fats = 2;
  uint32_t rootEntries = 512;
  int bits = 12;
  uint32_t perCluster = 1, fatSectors = 0, clusters = 0;
  // The smallest cluster that gives FAT12 a count it can hold, else FAT16.
  for (int kind : {12, 16}) {
    bool fits = false;
    // FAT12 only with clusters of at most 4 KB, as FAT tools choose.
    for (perCluster = 1; perCluster <= (kind == 12 ? 8u : 128u); perCluster *= 2) {
      uint32_t rootSectors = rootEntries * 32 / kSectorBytes;
      // The table's size depends on the count it describes: start small and
      // grows the table until it covers the clusters that remain beside it.
      fatSectors = 1;
      for (;;) {
        uint32_t overhead = reserved + fats * fatSectors + rootSectors;
        clusters = overhead < total ? (total - overhead) / perCluster : 0;
        uint32_t tableBytes = kind == 12 ? (clusters + 2) * 3 / 2 + 1 : (clusters + 2) * 2;
        uint32_t needed = (tableBytes + kSectorBytes - 1) / kSectorBytes;
        if (needed <= fatSectors) break;
        fatSectors = needed;
      }
      uint32_t limit = kind == 12 ? kMaxFat12Clusters : kMaxFat16Clusters;
      uint32_t minimum = kind == 12 ? 1 : kMaxFat12Clusters + 1;
      if (clusters <= limit && clusters >= minimum) {
        fits = true;
        break;
      }
    }
    if (fits) {
      bits = kind;
      break;
    }
    if (kind == 16) return ERROR_INVALID_PARAMETER;
  }
  const uint32_t rootSectors = rootEntries * 32 / kSectorBytes;

  std::vector<uint8_t> boot(kSectorBytes, 0);
  const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
  std::memcpy(boot.data(), jump, 3);
  std::memcpy(boot.data() + 3, "HDKFAT  ", 8);
  put16(&boot[11], kSectorBytes);
  boot[13] = uint8_t(perCluster);
  put16(&boot[14], reserved);
  boot[16] = uint8_t(fats);
  put16(&boot[17], rootEntries);
  if (total < 0x10000) put16(&boot[19], total);
  else put32(&boot[32], total);
  boot[21] = 0xF8;  // fixed disk
  put16(&boot[22], fatSectors);
  put16(&boot[24], options.sectorsPerTrack);
  put16(&boot[26], options.heads);
  boot[36] = 0x80;
  boot[38] = 0x29;  // the extended fields that follow are present
  put32(&boot[39], options.serial);
  std::string label = options.label.substr(0, 11);
  label.resize(11, ' ');
  std::memcpy(&boot[43], label.data(), 11);
  std::memcpy(&boot[54], bits == 12 ? "FAT12   " : "FAT16   ", 8);
  // Boot code that only halts: this disk starts nothing.
  boot[62] = 0xF4;
  boot[63] = 0xEB;
  boot[64] = 0xFD;
  boot[510] = 0x55;
  boot[511] = 0xAA;

  // Everything up to the data area is written anew; the data area is left as
  // it is, as no entry refers to it.
  std::vector<uint8_t> head(size_t(reserved + fats * fatSectors + rootSectors) * kSectorBytes, 0);
  std::memcpy(head.data(), boot.data(), kSectorBytes);
  for (uint32_t f = 0; f < fats; ++f) {
    uint8_t* table = head.data() + size_t(reserved + f * fatSectors) * kSectorBytes;
    if (bits == 12) {
      table[0] = 0xF8;
      table[1] = 0xFF;
      table[2] = 0xFF;
    } else {
      put16(table, 0xFFF8);
      put16(table + 2, 0xFFFF);
    }
  }
  // The label is the root folder's too, as its first entry: a volume named
  // only in its boot sector is one that dosfstools mends.
  if (label != std::string(11, ' ')) {
    uint8_t* entry = head.data() + size_t(reserved + fats * fatSectors) * kSectorBytes;
    std::memcpy(entry, label.data(), 11);
    entry[11] = 0x08;  // the volume's label
  }
  return disk.write(0, uint32_t(head.size() / kSectorBytes), head.data());
}

}  // namespace hdk::fat
