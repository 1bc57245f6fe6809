#include "hdk/FatFileSystem.h"

#include <algorithm>
#include <cstring>

#include "FatBytes.h"
#include "FatNames.h"
#include "FatTimes.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace hdk::fat {
namespace {

constexpr uint8_t kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrLongName = 0x0F;
constexpr uint8_t kKeptAttributes = 0x01 | 0x02 | 0x04 | 0x20;  // read-only, hidden, system, archive
constexpr uint8_t kDeleted = 0xE5;
constexpr uint32_t kEntryBytes = 32;

std::vector<std::u16string> split(const std::u16string& path) {
  std::vector<std::u16string> parts;
  std::u16string current;
  for (char16_t c : path) {
    if (c == u'\\' || c == u'/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// The share rule of the file calls: each side must allow what the other does.
bool conflicts(DWORD access, DWORD share, DWORD otherAccess, DWORD otherShare) {
  const DWORD rw = GENERIC_READ | GENERIC_WRITE;
  if (!(access & rw) || !(otherAccess & rw)) return false;
  if ((access & GENERIC_READ) && !(otherShare & FILE_SHARE_READ)) return true;
  if ((access & GENERIC_WRITE) && !(otherShare & FILE_SHARE_WRITE)) return true;
  if ((otherAccess & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
  if ((otherAccess & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
  return false;
}

DWORD toSystemAttributes(uint8_t fat) {
  DWORD out = fat & kKeptAttributes;
  if (fat & kAttrDirectory) out |= FILE_ATTRIBUTE_DIRECTORY;
  if (!out) out = FILE_ATTRIBUTE_NORMAL;
  return out;
}

}  // namespace

struct FatFileSystem::Slot {
  uint32_t index = 0;       // the short entry
  uint32_t first = 0;       // its first long-name entry (== index without one)
  std::u16string name;
  ShortName shortName{};
  uint8_t attributes = 0;
  uint32_t cluster = 0;
  uint32_t size = 0;
  uint8_t times[13] = {};   // bytes 13..25 of the entry: creation, access and write stamps
};

struct FatFileSystem::Folder {
  uint32_t cluster = 0;  // 0: the root folder
  std::vector<uint32_t> sectors;
  std::vector<uint8_t> bytes, original;
};

struct FatFileSystem::Node {
  uint32_t folder = 0, index = 0;
  uint32_t cluster = 0, size = 0;
  uint8_t attributes = 0;
  uint8_t times[13] = {};
  bool changed = false;  // written since the last update of its entry's write stamp
  std::vector<std::pair<DWORD, DWORD>> opens;  // access, share
};

struct FatFileSystem::Handle {
  std::shared_ptr<Node> node;
  DWORD access = 0, share = 0;
};

std::shared_ptr<FatFileSystem> FatFileSystem::mount(std::shared_ptr<BlockDevice> disk, DWORD& error) {
  std::shared_ptr<FatFileSystem> fs(new FatFileSystem(std::move(disk)));
  error = fs->load();
  return error == ERROR_SUCCESS ? fs : nullptr;
}

FatFileSystem::~FatFileSystem() {
  std::lock_guard lock(mutex_);
  flushTable();
}

DWORD FatFileSystem::load() {
  uint8_t boot[kSectorBytes];
  if (DWORD rc = disk_->read(0, 1, boot); rc != ERROR_SUCCESS) return rc;
  if (!isFatBootSector(boot)) return ERROR_UNRECOGNIZED_VOLUME;
  sectorsPerCluster_ = boot[13];
  reserved_ = get16(boot + 14);
  fats_ = boot[16];
  rootEntries_ = get16(boot + 17);
  totalSectors_ = get16(boot + 19) ? get16(boot + 19) : get32(boot + 32);
  fatSectors_ = get16(boot + 22);
  rootStart_ = reserved_ + fats_ * fatSectors_;
  dataStart_ = rootStart_ + (rootEntries_ * kEntryBytes + kSectorBytes - 1) / kSectorBytes;
  if (totalSectors_ > disk_->sectorCount() || dataStart_ >= totalSectors_ || rootEntries_ == 0)
    return ERROR_UNRECOGNIZED_VOLUME;
  clusters_ = (totalSectors_ - dataStart_) / sectorsPerCluster_;
  if (clusters_ > 65524) return ERROR_UNRECOGNIZED_VOLUME;  // FAT32 is not served
  fatBits_ = clusters_ <= 4084 ? 12 : 16;
  uint64_t tableBytes = fatBits_ == 12 ? (uint64_t(clusters_) + 2) * 3 / 2 + 1 : (uint64_t(clusters_) + 2) * 2;
  if (tableBytes > uint64_t(fatSectors_) * kSectorBytes) return ERROR_UNRECOGNIZED_VOLUME;
  table_.resize(size_t(fatSectors_) * kSectorBytes);
  tableDirty_.assign(fatSectors_, false);
  return disk_->read(reserved_, fatSectors_, table_.data());
}

uint32_t FatFileSystem::next(uint32_t cluster) const {
  if (fatBits_ == 16) return get16(&table_[size_t(cluster) * 2]);
  size_t at = size_t(cluster) * 3 / 2;
  uint32_t pair = get16(&table_[at]);
  return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
}

void FatFileSystem::setNext(uint32_t cluster, uint32_t value) {
  size_t at;
  if (fatBits_ == 16) {
    at = size_t(cluster) * 2;
    put16(&table_[at], value);
  } else {
    at = size_t(cluster) * 3 / 2;
    uint32_t pair = get16(&table_[at]);
    pair = (cluster & 1) ? (pair & 0x000F) | (value & 0xFFF) << 4 : (pair & 0xF000) | (value & 0xFFF);
    put16(&table_[at], pair);
  }
  tableDirty_[at / kSectorBytes] = true;
  tableDirty_[(at + 1) / kSectorBytes] = true;
}

bool FatFileSystem::isEnd(uint32_t value) const { return value >= (fatBits_ == 12 ? 0xFF8u : 0xFFF8u); }

DWORD FatFileSystem::flushTable() {
  for (uint32_t s = 0; s < fatSectors_; ++s) {
    if (!tableDirty_[s]) continue;
    // Every copy of the table gets the change.
    for (uint32_t f = 0; f < fats_; ++f) {
      if (DWORD rc = disk_->write(reserved_ + f * fatSectors_ + s, 1, &table_[size_t(s) * kSectorBytes]); rc)
        return rc;
    }
    tableDirty_[s] = false;
  }
  return ERROR_SUCCESS;
}

uint32_t FatFileSystem::freeClusters() {
  std::lock_guard lock(mutex_);
  uint32_t free = 0;
  for (uint32_t c = 2; c < clusters_ + 2; ++c) free += next(c) == 0;
  return free;
}

DWORD FatFileSystem::allocate(uint32_t after, uint32_t& cluster) {
  for (uint32_t i = 0; i < clusters_; ++i) {
    uint32_t c = 2 + (hint_ - 2 + i) % clusters_;
    if (next(c) != 0) continue;
    setNext(c, endMark());
    if (after) setNext(after, c);
    hint_ = c + 1 < clusters_ + 2 ? c + 1 : 2;
    cluster = c;
    return ERROR_SUCCESS;
  }
  return ERROR_DISK_FULL;
}

void FatFileSystem::freeChain(uint32_t first) {
  for (uint32_t c : chain(first)) setNext(c, 0);
}

std::vector<uint32_t> FatFileSystem::chain(uint32_t first) const {
  std::vector<uint32_t> out;
  // A damaged table could loop: a chain never holds more clusters than exist.
  for (uint32_t c = first; c >= 2 && c < clusters_ + 2 && out.size() <= clusters_; c = next(c)) out.push_back(c);
  return out;
}

DWORD FatFileSystem::readFolder(uint32_t cluster, Folder& out) {
  out = Folder{};
  out.cluster = cluster;
  if (cluster == 0) {
    uint32_t count = (rootEntries_ * kEntryBytes + kSectorBytes - 1) / kSectorBytes;
    for (uint32_t s = 0; s < count; ++s) out.sectors.push_back(rootStart_ + s);
  } else {
    for (uint32_t c : chain(cluster))
      for (uint32_t s = 0; s < sectorsPerCluster_; ++s) out.sectors.push_back(sectorOf(c) + s);
  }
  out.bytes.resize(out.sectors.size() * kSectorBytes);
  for (size_t i = 0; i < out.sectors.size(); ++i) {
    if (DWORD rc = disk_->read(out.sectors[i], 1, &out.bytes[i * kSectorBytes]); rc) return rc;
  }
  out.original = out.bytes;
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::writeFolder(Folder& folder) {
  for (size_t i = 0; i < folder.sectors.size(); ++i) {
    if (std::memcmp(&folder.bytes[i * kSectorBytes], &folder.original[i * kSectorBytes], kSectorBytes) == 0) continue;
    if (DWORD rc = disk_->write(folder.sectors[i], 1, &folder.bytes[i * kSectorBytes]); rc) return rc;
  }
  folder.original = folder.bytes;
  return flushTable();
}

DWORD FatFileSystem::growFolder(Folder& folder) {
  if (folder.cluster == 0) return ERROR_DISK_FULL;  // the root folder has a fixed size
  auto clusters = chain(folder.cluster);
  uint32_t added = 0;
  if (DWORD rc = allocate(clusters.back(), added); rc) return rc;
  for (uint32_t s = 0; s < sectorsPerCluster_; ++s) folder.sectors.push_back(sectorOf(added) + s);
  // A new part of a folder is zeroed on the disk: its end marker is the zero byte.
  folder.bytes.resize(folder.sectors.size() * kSectorBytes, 0);
  folder.original.resize(folder.sectors.size() * kSectorBytes, 0xFF);
  return ERROR_SUCCESS;
}

std::vector<FatFileSystem::Slot> FatFileSystem::entries(const Folder& folder) const {
  std::vector<Slot> out;
  std::u16string longName;
  uint8_t longSum = 0;
  int expect = -1;
  uint32_t longFirst = 0;
  const uint32_t count = uint32_t(folder.bytes.size() / kEntryBytes);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = &folder.bytes[size_t(i) * kEntryBytes];
    if (e[0] == 0) break;
    if (e[0] == kDeleted) {
      expect = -1;
      continue;
    }
    if (e[11] == kAttrLongName) {
      int order = e[0] & 0x3F;
      if (e[0] & 0x40) {
        longName.assign(size_t(order) * 13, u'\0');
        longSum = e[13];
        expect = order;
        longFirst = i;
      }
      if (expect != order || order == 0 || e[13] != longSum) {
        expect = -1;
        continue;
      }
      static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
      for (int k = 0; k < 13; ++k) longName[size_t((order - 1) * 13 + k)] = char16_t(get16(e + offsets[k]));
      expect = order - 1;
      continue;
    }
    if (e[11] & kAttrVolume) {
      expect = -1;
      continue;
    }
    Slot slot;
    slot.index = i;
    std::memcpy(slot.shortName.data(), e, 11);
    slot.attributes = e[11];
    slot.cluster = get16(e + 26);
    slot.size = get32(e + 28);
    std::memcpy(slot.times, e + 13, 13);
    if (expect == 0 && shortNameChecksum(slot.shortName) == longSum) {
      auto end = longName.find(u'\0');
      slot.name = longName.substr(0, end);
      slot.first = longFirst;
    } else {
      slot.name = shortDisplay(slot.shortName);
      slot.first = i;
    }
    expect = -1;
    if (slot.name == u"." || slot.name == u"..") continue;
    out.push_back(slot);
  }
  return out;
}

DWORD FatFileSystem::findFolder(const std::vector<std::u16string>& parts, uint32_t& cluster) {
  cluster = 0;
  for (const auto& part : parts) {
    Folder folder;
    if (DWORD rc = readFolder(cluster, folder); rc) return rc;
    bool found = false;
    for (const auto& slot : entries(folder)) {
      if (foldCase(slot.name) == foldCase(part) || foldCase(shortDisplay(slot.shortName)) == foldCase(part)) {
        if (!(slot.attributes & kAttrDirectory)) return ERROR_PATH_NOT_FOUND;
        cluster = slot.cluster;
        found = true;
        break;
      }
    }
    if (!found) return ERROR_PATH_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

// ERROR_SUCCESS with the entry; ERROR_FILE_NOT_FOUND with folderCluster and
// leaf set when only the last component is missing.
DWORD FatFileSystem::lookUp(const std::u16string& path, uint32_t& folderCluster, Slot& slot, std::u16string& leaf) {
  auto parts = split(path);
  if (parts.empty()) return ERROR_ACCESS_DENIED;
  leaf = parts.back();
  parts.pop_back();
  if (DWORD rc = findFolder(parts, folderCluster); rc) return rc;
  Folder folder;
  if (DWORD rc = readFolder(folderCluster, folder); rc) return rc;
  for (const auto& s : entries(folder)) {
    if (foldCase(s.name) == foldCase(leaf) || foldCase(shortDisplay(s.shortName)) == foldCase(leaf)) {
      slot = s;
      return ERROR_SUCCESS;
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

DWORD FatFileSystem::addEntry(uint32_t folderCluster, const std::u16string& name, uint8_t attributes,
                              uint32_t firstCluster, uint32_t size, const uint8_t* times, Slot& made) {
  if (!validLongName(name)) return ERROR_INVALID_NAME;
  Folder folder;
  if (DWORD rc = readFolder(folderCluster, folder); rc) return rc;
  auto existing = entries(folder);
  ShortName shortName;
  bool needsLong = !exactShortName(name, shortName);
  if (!needsLong) {
    for (const auto& s : existing)
      if (s.shortName == shortName) needsLong = true;  // another long name took this short one
  }
  if (needsLong) {
    shortName = generatedShortName(name, [&](const ShortName& candidate) {
      for (const auto& s : existing)
        if (s.shortName == candidate) return true;
      return false;
    });
  }
  const uint32_t longCount = needsLong ? uint32_t((name.size() + 12) / 13) : 0;
  const uint32_t need = longCount + 1;
  // A run of free entries long enough, growing the folder when there is none.
  uint32_t start = 0, run = 0;
  for (uint32_t i = 0;; ++i) {
    if (size_t(i + 1) * kEntryBytes > folder.bytes.size()) {
      if (DWORD rc = growFolder(folder); rc) return rc;
    }
    uint8_t first = folder.bytes[size_t(i) * kEntryBytes];
    if (first == 0 || first == kDeleted) {
      if (run == 0) start = i;
      if (++run == need) break;
    } else {
      run = 0;
    }
  }
  // Entries after a zero byte are never read: keep every slot before the run's
  // end readable by marking a zero we pass over as deleted.
  for (uint32_t i = 0; i < start + need; ++i) {
    uint8_t* e = &folder.bytes[size_t(i) * kEntryBytes];
    if (e[0] == 0 && i < start) e[0] = kDeleted;
  }
  const uint8_t sum = shortNameChecksum(shortName);
  for (uint32_t k = 0; k < longCount; ++k) {
    uint32_t order = longCount - k;
    uint8_t* e = &folder.bytes[size_t(start + k) * kEntryBytes];
    std::memset(e, 0, kEntryBytes);
    e[0] = uint8_t(order | (k == 0 ? 0x40 : 0));
    e[11] = kAttrLongName;
    e[13] = sum;
    static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (int j = 0; j < 13; ++j) {
      size_t at = size_t(order - 1) * 13 + size_t(j);
      uint32_t c = at < name.size() ? name[at] : at == name.size() ? 0 : 0xFFFF;
      put16(e + offsets[j], c);
    }
  }
  uint8_t* e = &folder.bytes[size_t(start + longCount) * kEntryBytes];
  std::memset(e, 0, kEntryBytes);
  std::memcpy(e, shortName.data(), 11);
  if (e[0] == kDeleted) e[0] = 0x05;
  e[11] = attributes;
  std::memcpy(e + 13, times, 13);
  put16(e + 26, firstCluster);
  put32(e + 28, size);
  if (DWORD rc = writeFolder(folder); rc) return rc;
  made = Slot{};
  made.index = start + longCount;
  made.first = start;
  made.name = name;
  made.shortName = shortName;
  made.attributes = attributes;
  made.cluster = firstCluster;
  made.size = size;
  std::memcpy(made.times, times, 13);
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::dropEntry(uint32_t folderCluster, const Slot& slot) {
  Folder folder;
  if (DWORD rc = readFolder(folderCluster, folder); rc) return rc;
  for (uint32_t i = slot.first; i <= slot.index; ++i) folder.bytes[size_t(i) * kEntryBytes] = kDeleted;
  return writeFolder(folder);
}

DWORD FatFileSystem::updateEntry(Node& node) {
  Folder folder;
  if (DWORD rc = readFolder(node.folder, folder); rc) return rc;
  uint8_t* e = &folder.bytes[size_t(node.index) * kEntryBytes];
  e[11] = node.attributes;
  std::memcpy(e + 13, node.times, 13);
  put16(e + 26, node.cluster);
  put32(e + 28, node.size);
  return writeFolder(folder);
}

bool FatFileSystem::isOpen(uint32_t folderCluster, uint32_t index) const {
  auto it = nodes_.find({folderCluster, index});
  return it != nodes_.end() && !it->second->opens.empty();
}

DWORD FatFileSystem::stat(const std::u16string& path, hdk::files::VolumeEntry& out) {
  std::lock_guard lock(mutex_);
  out = {};
  if (split(path).empty()) {
    out.attributes = FILE_ATTRIBUTE_DIRECTORY;
    return ERROR_SUCCESS;
  }
  uint32_t folder = 0;
  Slot slot;
  std::u16string leaf;
  if (DWORD rc = lookUp(path, folder, slot, leaf); rc) return rc;
  auto node = nodes_.find({folder, slot.index});
  if (node != nodes_.end()) {
    slot.size = node->second->size;
    std::memcpy(slot.times, node->second->times, 13);
  }
  out.name = slot.name;
  out.attributes = toSystemAttributes(slot.attributes);
  out.size = (slot.attributes & kAttrDirectory) ? 0 : slot.size;
  decodeTimes(slot.times, out.created, out.accessed, out.written);
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::list(const std::u16string& path, std::vector<hdk::files::VolumeEntry>& out) {
  std::lock_guard lock(mutex_);
  out.clear();
  uint32_t cluster = 0;
  if (DWORD rc = findFolder(split(path), cluster); rc) return rc;
  Folder folder;
  if (DWORD rc = readFolder(cluster, folder); rc) return rc;
  for (auto& slot : entries(folder)) {
    auto node = nodes_.find({cluster, slot.index});
    if (node != nodes_.end()) {
      slot.size = node->second->size;
      std::memcpy(slot.times, node->second->times, 13);
    }
    hdk::files::VolumeEntry e;
    e.name = slot.name;
    e.attributes = toSystemAttributes(slot.attributes);
    e.size = (slot.attributes & kAttrDirectory) ? 0 : slot.size;
    decodeTimes(slot.times, e.created, e.accessed, e.written);
    out.push_back(std::move(e));
  }
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition,
                          DWORD attributes, uint64_t& id, bool& existed) {
  std::lock_guard lock(mutex_);
  uint32_t folder = 0;
  Slot slot;
  std::u16string leaf;
  DWORD rc = lookUp(path, folder, slot, leaf);
  existed = rc == ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return rc;
  const bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  if (!existed && !mayCreate) return ERROR_FILE_NOT_FOUND;
  if (existed && disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
  if (existed && (slot.attributes & kAttrDirectory)) return ERROR_ACCESS_DENIED;
  const bool truncating = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  if (existed && ((access & GENERIC_WRITE) || truncating) && (slot.attributes & 0x01)) return ERROR_ACCESS_DENIED;

  std::shared_ptr<Node> node;
  if (existed) {
    auto it = nodes_.find({folder, slot.index});
    if (it != nodes_.end()) node = it->second;
    if (node) {
      for (auto& [a, s] : node->opens)
        if (conflicts(access, share, a, s)) return ERROR_SHARING_VIOLATION;
    }
  } else {
    uint8_t times[13];
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    encodeTimes(now, times);
    uint8_t fatAttributes = uint8_t((attributes & kKeptAttributes) | 0x20);
    if (rc = addEntry(folder, leaf, fatAttributes, 0, 0, times, slot); rc) return rc;
  }
  if (!node) {
    node = std::make_shared<Node>();
    node->folder = folder;
    node->index = slot.index;
    node->cluster = slot.cluster;
    node->size = slot.size;
    node->attributes = slot.attributes;
    std::memcpy(node->times, slot.times, 13);
    nodes_[{folder, slot.index}] = node;
  }
  if (truncating) {
    freeChain(node->cluster);
    node->cluster = 0;
    node->size = 0;
    if (disposition == CREATE_ALWAYS) node->attributes = uint8_t((attributes & kKeptAttributes) | 0x20);
    node->changed = true;
    if (rc = updateEntry(*node); rc) return rc;
  }
  node->opens.emplace_back(access, share);
  auto handle = std::make_shared<Handle>();
  handle->node = node;
  handle->access = access;
  handle->share = share;
  id = nextId_++;
  handles_[id] = handle;
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::read(uint64_t id, uint64_t offset, void* buffer, DWORD size, DWORD& done) {
  std::lock_guard lock(mutex_);
  done = 0;
  auto it = handles_.find(id);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  if (!(it->second->access & GENERIC_READ)) return ERROR_ACCESS_DENIED;
  Node& node = *it->second->node;
  if (offset >= node.size) return ERROR_SUCCESS;
  uint32_t want = uint32_t(std::min<uint64_t>(size, node.size - offset));
  const uint32_t cb = clusterBytes();
  auto clusters = chain(node.cluster);
  std::vector<uint8_t> sector(kSectorBytes);
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < want) {
    uint64_t at = offset + done;
    size_t ci = size_t(at / cb);
    if (ci >= clusters.size()) return ERROR_FILE_CORRUPT;
    uint32_t within = uint32_t(at % cb);
    uint32_t s = sectorOf(clusters[ci]) + within / kSectorBytes;
    uint32_t inSector = within % kSectorBytes;
    if (inSector == 0 && want - done >= kSectorBytes) {
      // Whole sectors go straight to the caller, as many in one request as lie
      // one after the other on the disk: a request a sector cost more than
      // the sector itself.
      uint32_t run = (cb - within) / kSectorBytes;
      for (size_t next = ci + 1; next < clusters.size() && clusters[next] == clusters[next - 1] + 1 &&
                                 uint64_t(run) * kSectorBytes < want - done;
           ++next)
        run += sectorsPerCluster_;
      run = std::min(run, (want - done) / kSectorBytes);
      if (DWORD rc = disk_->read(s, run, out + done); rc) return rc;
      done += run * kSectorBytes;
      continue;
    }
    uint32_t take = std::min(kSectorBytes - inSector, want - done);
    if (DWORD rc = disk_->read(s, 1, sector.data()); rc) return rc;
    std::memcpy(out + done, sector.data() + inSector, take);
    done += take;
  }
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::write(uint64_t id, uint64_t offset, const void* buffer, DWORD size, DWORD& done) {
  std::lock_guard lock(mutex_);
  done = 0;
  auto it = handles_.find(id);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  if (!(it->second->access & GENERIC_WRITE)) return ERROR_ACCESS_DENIED;
  Node& node = *it->second->node;
  if (offset + size > 0xFFFFFFFFull) return ERROR_DISK_FULL;
  const uint32_t cb = clusterBytes();
  const uint64_t end = offset + size;
  // Enough clusters for the new end; the gap after the old end reads as zeros.
  auto clusters = chain(node.cluster);
  const size_t needed = size_t((std::max<uint64_t>(end, node.size) + cb - 1) / cb);
  std::vector<uint8_t> zero(kSectorBytes, 0);
  DWORD rc = ERROR_SUCCESS;
  while (clusters.size() < needed) {
    uint32_t c = 0;
    if ((rc = allocate(clusters.empty() ? 0 : clusters.back(), c)) != ERROR_SUCCESS) break;
    if (clusters.empty()) node.cluster = c;
    clusters.push_back(c);
    // Sectors this write does not cover whole are zeroed first.
    for (uint32_t s = 0; s < sectorsPerCluster_ && rc == ERROR_SUCCESS; ++s) {
      uint64_t from = uint64_t(clusters.size() - 1) * cb + uint64_t(s) * kSectorBytes;
      if (from >= offset && from + kSectorBytes <= end) continue;
      rc = disk_->write(sectorOf(c) + s, 1, zero.data());
    }
    if (rc != ERROR_SUCCESS) break;
  }
  const uint64_t reachable = uint64_t(clusters.size()) * cb;
  const uint32_t want = uint32_t(std::min<uint64_t>(end, reachable) > offset ? std::min<uint64_t>(end, reachable) - offset : 0);
  std::vector<uint8_t> sector(kSectorBytes);
  auto* in = static_cast<const uint8_t*>(buffer);
  while (done < want) {
    uint64_t at = offset + done;
    uint32_t within = uint32_t(at % cb);
    uint32_t s = sectorOf(clusters[size_t(at / cb)]) + within / kSectorBytes;
    uint32_t inSector = within % kSectorBytes;
    uint32_t take = std::min(kSectorBytes - inSector, want - done);
    if (take < kSectorBytes) {
      if (DWORD r = disk_->read(s, 1, sector.data()); r) {
        rc = r;
        break;
      }
    }
    std::memcpy(sector.data() + inSector, in + done, take);
    if (DWORD r = disk_->write(s, 1, sector.data()); r) {
      rc = r;
      break;
    }
    done += take;
  }
  if (offset + done > node.size) node.size = uint32_t(offset + done);
  // Clusters taken beyond what the size covers go back: the chain always
  // matches the size, as a checker expects.
  auto kept = chain(node.cluster);
  size_t covers = size_t((uint64_t(node.size) + cb - 1) / cb);
  if (kept.size() > covers) {
    if (covers == 0) {
      freeChain(node.cluster);
      node.cluster = 0;
    } else {
      freeChain(kept[covers]);
      setNext(kept[covers - 1], endMark());
    }
  }
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  stampWrite(now, node.times);
  node.attributes |= 0x20;
  if (DWORD r = updateEntry(node); r && rc == ERROR_SUCCESS) rc = r;
  return rc;
}

DWORD FatFileSystem::size(uint64_t id, uint64_t& out) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(id);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  out = it->second->node->size;
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::truncate(uint64_t id, uint64_t size) {
  {
    std::lock_guard lock(mutex_);
    auto it = handles_.find(id);
    if (it == handles_.end()) return ERROR_INVALID_HANDLE;
    if (!(it->second->access & GENERIC_WRITE)) return ERROR_ACCESS_DENIED;
    Node& node = *it->second->node;
    if (size >= node.size) {
      if (size == node.size) return ERROR_SUCCESS;
    } else {
      const uint32_t cb = clusterBytes();
      auto clusters = chain(node.cluster);
      size_t keep = size_t((size + cb - 1) / cb);
      if (keep == 0) {
        freeChain(node.cluster);
        node.cluster = 0;
      } else if (keep < clusters.size()) {
        freeChain(clusters[keep]);
        setNext(clusters[keep - 1], endMark());
      }
      node.size = uint32_t(size);
      return updateEntry(node);
    }
  }
  // Longer: zeros written at the new end.
  uint64_t current = 0;
  if (DWORD rc = this->size(id, current); rc) return rc;
  std::vector<uint8_t> zeros(size_t(std::min<uint64_t>(size - current, 1u << 20)), 0);
  while (current < size) {
    DWORD chunk = DWORD(std::min<uint64_t>(zeros.size(), size - current)), done = 0;
    if (DWORD rc = write(id, current, zeros.data(), chunk, done); rc) return rc;
    current += done;
  }
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::flush(uint64_t id) {
  std::lock_guard lock(mutex_);
  if (!handles_.count(id)) return ERROR_INVALID_HANDLE;
  return flushTable();
}

DWORD FatFileSystem::times(uint64_t id, FILETIME& created, FILETIME& accessed, FILETIME& written) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(id);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  decodeTimes(it->second->node->times, created, accessed, written);
  return ERROR_SUCCESS;
}

DWORD FatFileSystem::setTimes(uint64_t id, const FILETIME* created, const FILETIME* accessed,
                              const FILETIME* written) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(id);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  if (!(it->second->access & GENERIC_WRITE)) return ERROR_ACCESS_DENIED;
  Node& node = *it->second->node;
  setStamps(created, accessed, written, node.times);
  return updateEntry(node);
}

DWORD FatFileSystem::close(uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(id);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  auto handle = it->second;
  handles_.erase(it);
  auto& opens = handle->node->opens;
  for (auto o = opens.begin(); o != opens.end(); ++o) {
    if (o->first == handle->access && o->second == handle->share) {
      opens.erase(o);
      break;
    }
  }
  if (opens.empty()) nodes_.erase({handle->node->folder, handle->node->index});
  return flushTable();
}

DWORD FatFileSystem::remove(const std::u16string& path) {
  std::lock_guard lock(mutex_);
  uint32_t folder = 0;
  Slot slot;
  std::u16string leaf;
  if (DWORD rc = lookUp(path, folder, slot, leaf); rc) return rc;
  if ((slot.attributes & kAttrDirectory) || (slot.attributes & 0x01)) return ERROR_ACCESS_DENIED;
  if (isOpen(folder, slot.index)) return ERROR_SHARING_VIOLATION;
  if (DWORD rc = dropEntry(folder, slot); rc) return rc;
  freeChain(slot.cluster);
  return flushTable();
}

DWORD FatFileSystem::rename(const std::u16string& from, const std::u16string& to, bool replace) {
  std::lock_guard lock(mutex_);
  uint32_t fromFolder = 0, toFolder = 0;
  Slot source, target;
  std::u16string leaf, toLeaf;
  if (DWORD rc = lookUp(from, fromFolder, source, leaf); rc) return rc;
  DWORD found = lookUp(to, toFolder, target, toLeaf);
  if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND) return found;
  if (isOpen(fromFolder, source.index)) return ERROR_SHARING_VIOLATION;
  const bool sameEntry = found == ERROR_SUCCESS && toFolder == fromFolder && target.index == source.index;
  if (found == ERROR_SUCCESS && !sameEntry) {
    if (!replace) return ERROR_ALREADY_EXISTS;
    if ((source.attributes & kAttrDirectory) || (target.attributes & (kAttrDirectory | 0x01)))
      return ERROR_ACCESS_DENIED;
    if (isOpen(toFolder, target.index)) return ERROR_SHARING_VIOLATION;
  }
  if (source.attributes & kAttrDirectory) {
    // A folder never moves into itself or below itself.
    uint32_t walk = toFolder;
    for (int depth = 0; walk != 0 && depth < 64; ++depth) {
      if (walk == source.cluster) return ERROR_ACCESS_DENIED;
      Folder f;
      if (DWORD rc = readFolder(walk, f); rc) return rc;
      walk = get16(&f.bytes[kEntryBytes + 26]);  // its ".." entry
    }
  }
  // The new entry is written first: a failure between the two steps leaves the
  // file under both names, never under none.
  if (found == ERROR_SUCCESS && !sameEntry) {
    if (DWORD rc = dropEntry(toFolder, target); rc) return rc;
    freeChain(target.cluster);
  }
  if (sameEntry) {
    if (DWORD rc = dropEntry(fromFolder, source); rc) return rc;
  }
  Slot made;
  if (DWORD rc = addEntry(toFolder, toLeaf, source.attributes, source.cluster, source.size, source.times, made); rc)
    return rc;
  // The source's slots are where they were: dropped by their position.
  if (!sameEntry) {
    if (DWORD rc = dropEntry(fromFolder, source); rc) return rc;
  }
  if ((source.attributes & kAttrDirectory) && fromFolder != toFolder) {
    Folder moved;
    if (DWORD rc = readFolder(source.cluster, moved); rc) return rc;
    put16(&moved.bytes[kEntryBytes + 26], toFolder);
    if (DWORD rc = writeFolder(moved); rc) return rc;
  }
  return flushTable();
}

DWORD FatFileSystem::makeFolder(const std::u16string& path) {
  std::lock_guard lock(mutex_);
  uint32_t parent = 0;
  Slot slot;
  std::u16string leaf;
  DWORD rc = lookUp(path, parent, slot, leaf);
  if (rc == ERROR_SUCCESS) return ERROR_ALREADY_EXISTS;
  if (rc != ERROR_FILE_NOT_FOUND) return rc;
  uint32_t cluster = 0;
  if (rc = allocate(0, cluster); rc) return rc;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  uint8_t times[13];
  encodeTimes(now, times);
  std::vector<uint8_t> bytes(size_t(sectorsPerCluster_) * kSectorBytes, 0);
  // A cluster too small for the two dot entries is a volume we cannot write.
  if (bytes.size() < 2 * kEntryBytes) return ERROR_UNRECOGNIZED_VOLUME;
  auto dotEntry = [&](uint8_t* e, const char* name, uint32_t target) {
    std::memset(e, ' ', 11);
    std::memcpy(e, name, std::strlen(name));
    e[11] = kAttrDirectory;
    std::memcpy(e + 13, times, 13);
    put16(e + 26, target);
  };
  dotEntry(bytes.data(), ".", cluster);
  dotEntry(bytes.data() + kEntryBytes, "..", parent);
  for (uint32_t s = 0; s < sectorsPerCluster_; ++s) {
    if (rc = disk_->write(sectorOf(cluster) + s, 1, bytes.data() + size_t(s) * kSectorBytes); rc) {
      setNext(cluster, 0);
      return rc;
    }
  }
  if (rc = addEntry(parent, leaf, kAttrDirectory, cluster, 0, times, slot); rc) {
    setNext(cluster, 0);
    flushTable();
    return rc;
  }
  return flushTable();
}

DWORD FatFileSystem::removeFolder(const std::u16string& path) {
  std::lock_guard lock(mutex_);
  uint32_t parent = 0;
  Slot slot;
  std::u16string leaf;
  if (split(path).empty()) return ERROR_ACCESS_DENIED;
  if (DWORD rc = lookUp(path, parent, slot, leaf); rc) return rc;
  if (!(slot.attributes & kAttrDirectory)) return ERROR_DIRECTORY;
  Folder folder;
  if (DWORD rc = readFolder(slot.cluster, folder); rc) return rc;
  if (!entries(folder).empty()) return ERROR_DIR_NOT_EMPTY;
  if (DWORD rc = dropEntry(parent, slot); rc) return rc;
  freeChain(slot.cluster);
  return flushTable();
}

DWORD FatFileSystem::setAttributes(const std::u16string& path, DWORD attributes) {
  std::lock_guard lock(mutex_);
  uint32_t folder = 0;
  Slot slot;
  std::u16string leaf;
  if (split(path).empty()) return ERROR_ACCESS_DENIED;
  if (DWORD rc = lookUp(path, folder, slot, leaf); rc) return rc;
  uint8_t value = uint8_t((slot.attributes & kAttrDirectory) | (attributes & kKeptAttributes));
  auto node = nodes_.find({folder, slot.index});
  if (node != nodes_.end()) {
    node->second->attributes = value;
    return updateEntry(*node->second);
  }
  Folder f;
  if (DWORD rc = readFolder(folder, f); rc) return rc;
  f.bytes[size_t(slot.index) * kEntryBytes + 11] = value;
  return writeFolder(f);
}

}  // namespace hdk::fat
