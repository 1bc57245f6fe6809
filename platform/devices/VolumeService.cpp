#include "VolumeService.h"

#include <vector>

#include "win32/errors.h"

namespace hdk::devices {
namespace {

constexpr uint32_t kMaxPathChars = 260;

uint64_t ticks(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }
FILETIME fromTicks(uint64_t v) { return FILETIME{DWORD(v & 0xFFFFFFFFu), DWORD(v >> 32)}; }

WireWriter status(DWORD rc) {
  WireWriter w;
  w.u32(rc == ERROR_SUCCESS ? 1 : 0).u32(rc);
  return w;
}

}  // namespace

void writeEntry(WireWriter& out, const hdk::files::VolumeEntry& e) {
  out.text(e.name).u32(e.attributes).u64(e.size).u64(ticks(e.created)).u64(ticks(e.accessed)).u64(ticks(e.written));
}

std::optional<hdk::files::VolumeEntry> readEntry(WireReader& in) {
  hdk::files::VolumeEntry e;
  auto name = in.text(kMaxPathChars);
  auto attributes = in.u32();
  auto size = in.u64();
  auto c = in.u64(), a = in.u64(), w = in.u64();
  if (!name || !attributes || !size || !c || !a || !w) return std::nullopt;
  e.name = *name;
  e.attributes = *attributes;
  e.size = *size;
  e.created = fromTicks(*c);
  e.accessed = fromTicks(*a);
  e.written = fromTicks(*w);
  return e;
}

std::optional<WireWriter> VolumeService::handle(WireReader& in, DWORD processId) {
  auto op = in.u32();
  auto folder = in.text(kMaxPathChars);
  if (!op || !folder) return std::nullopt;
  auto volume = hdk::files::localVolume(*folder);
  // Calls on an open file name it by the service's own number, usable only
  // by the process that opened it.
  auto fileOf = [&](uint64_t number) -> std::optional<OpenOnVolume> {
    std::lock_guard lock(mutex_);
    auto it = files_.find(number);
    if (it == files_.end() || it->second.processId != processId) return std::nullopt;
    return it->second;
  };
  switch (static_cast<VolumeOp>(*op)) {
    case VolumeOp::Stat:
    case VolumeOp::List:
    case VolumeOp::Remove:
    case VolumeOp::MakeFolder:
    case VolumeOp::RemoveFolder: {
      auto path = in.text(kMaxPathChars);
      if (!path || !in.atEnd()) return std::nullopt;
      if (!volume) return status(ERROR_PATH_NOT_FOUND);
      switch (static_cast<VolumeOp>(*op)) {
        case VolumeOp::Stat: {
          hdk::files::VolumeEntry e;
          DWORD rc = volume->stat(*path, e);
          auto out = status(rc);
          writeEntry(out, e);
          return out;
        }
        case VolumeOp::List: {
          std::vector<hdk::files::VolumeEntry> entries;
          DWORD rc = volume->list(*path, entries);
          auto out = status(rc);
          out.u32(uint32_t(entries.size()));
          for (auto& e : entries) writeEntry(out, e);
          return out;
        }
        case VolumeOp::Remove: return status(volume->remove(*path));
        case VolumeOp::MakeFolder: return status(volume->makeFolder(*path));
        default: return status(volume->removeFolder(*path));
      }
    }
    case VolumeOp::Rename: {
      auto from = in.text(kMaxPathChars);
      auto to = in.text(kMaxPathChars);
      auto replace = in.u32();
      if (!from || !to || !replace || !in.atEnd()) return std::nullopt;
      return status(volume ? volume->rename(*from, *to, *replace != 0) : DWORD(ERROR_PATH_NOT_FOUND));
    }
    case VolumeOp::SetAttributes: {
      auto path = in.text(kMaxPathChars);
      auto attributes = in.u32();
      if (!path || !attributes || !in.atEnd()) return std::nullopt;
      return status(volume ? volume->setAttributes(*path, *attributes) : DWORD(ERROR_PATH_NOT_FOUND));
    }
    case VolumeOp::Open: {
      auto path = in.text(kMaxPathChars);
      auto access = in.u32(), share = in.u32(), disposition = in.u32(), attributes = in.u32();
      if (!path || !access || !share || !disposition || !attributes || !in.atEnd()) return std::nullopt;
      if (!volume) return status(ERROR_PATH_NOT_FOUND);
      uint64_t id = 0;
      bool existed = false;
      DWORD rc = volume->open(*path, *access, *share, *disposition, *attributes, id, existed);
      uint64_t number = 0;
      if (rc == ERROR_SUCCESS) {
        std::lock_guard lock(mutex_);
        number = next_++;
        files_[number] = OpenOnVolume{volume, id, processId};
      }
      auto out = status(rc);
      out.u64(number).u32(existed ? 1 : 0);
      return out;
    }
    default: break;
  }
  auto number = in.u64();
  if (!number) return std::nullopt;
  auto file = fileOf(*number);
  switch (static_cast<VolumeOp>(*op)) {
    case VolumeOp::Read: {
      auto offset = in.u64();
      auto size = in.u32();
      if (!offset || !size || !in.atEnd()) return std::nullopt;
      if (!file) return status(ERROR_INVALID_HANDLE);
      std::vector<uint8_t> data(std::min<uint32_t>(*size, kMaxTransfer));
      DWORD done = 0;
      DWORD rc = file->volume->read(file->id, *offset, data.data(), DWORD(data.size()), done);
      auto out = status(rc);
      out.blob(data.data(), done);
      return out;
    }
    case VolumeOp::Write: {
      auto offset = in.u64();
      auto data = in.blob();
      if (!offset || !data || !in.atEnd()) return std::nullopt;
      if (!file) return status(ERROR_INVALID_HANDLE);
      DWORD done = 0;
      DWORD rc = file->volume->write(file->id, *offset, data->data(), DWORD(data->size()), done);
      auto out = status(rc);
      out.u32(done);
      return out;
    }
    case VolumeOp::Size: {
      if (!in.atEnd()) return std::nullopt;
      if (!file) return status(ERROR_INVALID_HANDLE);
      uint64_t size = 0;
      auto out = status(file->volume->size(file->id, size));
      out.u64(size);
      return out;
    }
    case VolumeOp::Truncate: {
      auto size = in.u64();
      if (!size || !in.atEnd()) return std::nullopt;
      return status(file ? file->volume->truncate(file->id, *size) : DWORD(ERROR_INVALID_HANDLE));
    }
    case VolumeOp::Flush:
      if (!in.atEnd()) return std::nullopt;
      return status(file ? file->volume->flush(file->id) : DWORD(ERROR_INVALID_HANDLE));
    case VolumeOp::Times: {
      if (!in.atEnd()) return std::nullopt;
      if (!file) return status(ERROR_INVALID_HANDLE);
      FILETIME c{}, a{}, w{};
      auto out = status(file->volume->times(file->id, c, a, w));
      out.u64(ticks(c)).u64(ticks(a)).u64(ticks(w));
      return out;
    }
    case VolumeOp::SetTimes: {
      auto mask = in.u32();
      auto c = in.u64(), a = in.u64(), w = in.u64();
      if (!mask || !c || !a || !w || !in.atEnd()) return std::nullopt;
      if (!file) return status(ERROR_INVALID_HANDLE);
      FILETIME tc = fromTicks(*c), ta = fromTicks(*a), tw = fromTicks(*w);
      return status(file->volume->setTimes(file->id, (*mask & 1) ? &tc : nullptr, (*mask & 2) ? &ta : nullptr,
                                           (*mask & 4) ? &tw : nullptr));
    }
    case VolumeOp::Close: {
      if (!in.atEnd()) return std::nullopt;
      if (!file) return status(ERROR_INVALID_HANDLE);
      {
        std::lock_guard lock(mutex_);
        files_.erase(*number);
      }
      return status(file->volume->close(file->id));
    }
    default: return std::nullopt;
  }
}

std::set<DWORD> VolumeService::owners() {
  std::lock_guard lock(mutex_);
  std::set<DWORD> out;
  for (auto& [number, file] : files_) out.insert(file.processId);
  return out;
}

void VolumeService::closeFilesOf(const std::set<DWORD>& ended) {
  std::vector<OpenOnVolume> orphans;
  {
    std::lock_guard lock(mutex_);
    for (auto it = files_.begin(); it != files_.end();) {
      if (ended.count(it->second.processId)) {
        orphans.push_back(it->second);
        it = files_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& f : orphans) f.volume->close(f.id);
}

}  // namespace hdk::devices
