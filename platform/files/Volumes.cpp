#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "hdk/Device.h"
#include "hdk/MountedVolume.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace hdk::files {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::u16string, std::pair<std::u16string, std::shared_ptr<Volume>>> local;  // by folded name
  RemoteVolumeProvider remote;
};
Registry& registry() {
  static Registry instance;
  return instance;
}

// "pid<TAB>folder" per line: a host that died leaves lines nobody follows.
std::filesystem::path publishedFile() { return deviceDirectory() / "volumes"; }

bool alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

struct Published {
  long pid;
  std::u16string folder;
};

std::vector<Published> readPublished() {
  std::vector<Published> out;
  std::ifstream in(publishedFile());
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    long pid = std::strtol(line.substr(0, tab).c_str(), nullptr, 10);
    out.push_back({pid, fromUtf8(line.substr(tab + 1))});
  }
  return out;
}

void writePublished(const std::vector<Published>& entries) {
  auto file = publishedFile();
  auto temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const auto& e : entries) out << e.pid << '\t' << toUtf8(e.folder) << '\n';
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
}

void publish(const std::u16string& folder, bool mounted) {
  auto entries = readPublished();
  std::vector<Published> kept;
  for (auto& e : entries)
    if (alive(e.pid) && foldCase(e.folder) != foldCase(folder)) kept.push_back(e);
  if (mounted) kept.push_back({static_cast<long>(::getpid()), folder});
  writePublished(kept);
  if (HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, kVolumesChangedEvent)) {
    SetEvent(changed);
    CloseHandle(changed);
  }
}

std::vector<std::u16string> components(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::u16string current;
  auto flush = [&] {
    if (current == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!current.empty() && current != u".") {
      parts.push_back(current);
    }
    current.clear();
  };
  for (char16_t c : path) {
    if (c == u'\\' || c == u'/') flush();
    else current += c;
  }
  flush();
  return parts;
}

}  // namespace

void mountVolume(const std::u16string& folder, std::shared_ptr<Volume> volume) {
  {
    std::lock_guard lock(registry().mutex);
    registry().local[foldCase(folder)] = {folder, std::move(volume)};
  }
  publish(folder, true);
}

void unmountVolume(const std::u16string& folder) {
  {
    std::lock_guard lock(registry().mutex);
    registry().local.erase(foldCase(folder));
  }
  publish(folder, false);
}

std::shared_ptr<Volume> localVolume(const std::u16string& folder) {
  std::lock_guard lock(registry().mutex);
  auto it = registry().local.find(foldCase(folder));
  return it == registry().local.end() ? nullptr : it->second.second;
}

std::vector<std::u16string> mountedFolders() {
  std::vector<std::u16string> out;
  {
    std::lock_guard lock(registry().mutex);
    for (auto& [key, entry] : registry().local) out.push_back(entry.first);
  }
  for (auto& e : readPublished()) {
    if (e.pid == ::getpid() || !alive(e.pid)) continue;
    bool known = false;
    for (auto& f : out) known = known || foldCase(f) == foldCase(e.folder);
    if (!known) out.push_back(e.folder);
  }
  return out;
}

std::shared_ptr<Volume> volumeFor(std::u16string_view cePath, std::u16string& rest, std::u16string* folder) {
  auto parts = components(cePath);
  if (parts.empty()) return nullptr;
  std::u16string name;
  std::shared_ptr<Volume> volume;
  {
    std::lock_guard lock(registry().mutex);
    auto it = registry().local.find(foldCase(parts[0]));
    if (it != registry().local.end()) {
      name = it->second.first;
      volume = it->second.second;
    }
  }
  if (!volume) {
    RemoteVolumeProvider provider;
    {
      std::lock_guard lock(registry().mutex);
      provider = registry().remote;
    }
    if (!provider) return nullptr;
    for (auto& e : readPublished()) {
      if (e.pid == ::getpid() || foldCase(e.folder) != foldCase(parts[0]) || !alive(e.pid)) continue;
      name = e.folder;
      volume = provider(e.folder);
      break;
    }
    if (!volume) return nullptr;
  }
  rest.clear();
  for (size_t i = 1; i < parts.size(); ++i) {
    if (i > 1) rest += u'\\';
    rest += parts[i];
  }
  if (folder) *folder = name;
  return volume;
}

void setRemoteVolumeProvider(RemoteVolumeProvider provider) {
  std::lock_guard lock(registry().mutex);
  registry().remote = std::move(provider);
}

namespace {

// Copies are kept under the volume's own names, so a program run from its
// copy knows where on the handheld it came from, and the libraries beside it
// on the volume have their copies beside its copy.
std::filesystem::path hostCopyPlace(const std::u16string& folder, const std::u16string& rest) {
  std::filesystem::path host = deviceDirectory() / "volume-copies" / toUtf8(folder);
  for (auto& part : components(rest)) host /= toUtf8(part);
  return host;
}

}  // namespace

std::filesystem::path hostCopyFolderOf(std::u16string_view ceFolder) {
  std::u16string rest, folder;
  if (!volumeFor(ceFolder, rest, &folder)) return {};
  return hostCopyPlace(folder, rest);
}

std::string hostCopyOf(std::u16string_view cePath) {
  std::u16string rest, folder;
  auto volume = volumeFor(cePath, rest, &folder);
  if (!volume) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  uint64_t id = 0;
  bool existed = false;
  if (DWORD rc = volume->open(rest, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, id, existed); rc) {
    SetLastError(rc);
    return {};
  }
  std::vector<char> bytes;
  std::vector<char> chunk(65536);
  DWORD rc = ERROR_SUCCESS;
  for (uint64_t at = 0;;) {
    DWORD done = 0;
    if ((rc = volume->read(id, at, chunk.data(), DWORD(chunk.size()), done)) != ERROR_SUCCESS || done == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + done);
    at += done;
  }
  volume->close(id);
  if (rc != ERROR_SUCCESS) {
    SetLastError(rc);
    return {};
  }
  const std::filesystem::path host = hostCopyPlace(folder, rest);
  std::error_code ec;
  std::filesystem::create_directories(host.parent_path(), ec);
  auto temporary = host;
  temporary += "." + std::to_string(::getpid()) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
      SetLastError(ERROR_WRITE_FAULT);
      return {};
    }
  }
  std::filesystem::permissions(temporary, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec, ec);
  std::filesystem::rename(temporary, host, ec);
  if (ec) {
    SetLastError(ERROR_WRITE_FAULT);
    return {};
  }
  return host.string();
}

bool cePathOfHostCopy(const std::string& host, std::u16string& cePath) {
  auto root = (deviceDirectory() / "volume-copies").lexically_normal();
  auto rel = std::filesystem::path(host).lexically_normal().lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return false;
  cePath.clear();
  for (const auto& part : rel) {
    cePath += u'\\';
    cePath += fromUtf8(part.string());
  }
  return true;
}

}  // namespace hdk::files
