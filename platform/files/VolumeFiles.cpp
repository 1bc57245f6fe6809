#include "VolumeFiles.h"

#include <cstring>

#include "FileErrors.h"
#include "Wildcard.h"
#include "hdk/CePath.h"
#include "hdk/Text.h"

namespace hdk::files {
namespace {

HANDLE failOpen(DWORD code) {
  SetLastError(code);
  return INVALID_HANDLE_VALUE;
}

BOOL result(DWORD rc) {
  SetLastError(rc);
  return rc == ERROR_SUCCESS;
}

WIN32_FIND_DATAW findData(const VolumeEntry& e) {
  WIN32_FIND_DATAW data;
  std::memset(&data, 0, sizeof data);
  data.dwFileAttributes = e.attributes;
  data.ftCreationTime = e.created;
  data.ftLastAccessTime = e.accessed;
  data.ftLastWriteTime = e.written;
  data.nFileSizeHigh = DWORD(e.size >> 32);
  data.nFileSizeLow = DWORD(e.size & 0xFFFFFFFFu);
  size_t n = std::min<size_t>(e.name.size(), MAX_PATH - 1);
  std::memcpy(data.cFileName, e.name.data(), n * sizeof(WCHAR));
  return data;
}

// A mounted folder seen from the root: a storage card.
constexpr DWORD kCardAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;

// Copies one open file into another; the copy takes the source's attributes
// and last write time.
DWORD copyContents(HANDLE in, HANDLE out) {
  std::vector<uint8_t> buffer(65536);
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(in, buffer.data(), DWORD(buffer.size()), &got, nullptr)) return GetLastError();
    if (got == 0) break;
    if (!WriteFile(out, buffer.data(), got, &put, nullptr)) return GetLastError();
    if (put != got) return ERROR_WRITE_FAULT;
  }
  FILETIME created, accessed, written;
  if (GetFileTime(in, &created, &accessed, &written)) SetFileTime(out, nullptr, &accessed, &written);
  return ERROR_SUCCESS;
}

}  // namespace

VolumeFile::~VolumeFile() {
  if (volume) volume->close(id);
}

std::shared_ptr<VolumeFile> findVolumeFile(HANDLE handle) { return findHandleAs<VolumeFile>(handle); }

std::optional<HANDLE> volumeCreateFile(std::u16string_view name, DWORD access, DWORD share, DWORD disposition,
                                       DWORD flags) {
  std::u16string rest;
  auto volume = volumeFor(name, rest);
  if (!volume) return std::nullopt;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return failOpen(ERROR_INVALID_PARAMETER);
  if (rest.empty()) return failOpen(ERROR_ACCESS_DENIED);
  uint64_t id = 0;
  bool existed = false;
  if (DWORD rc = volume->open(rest, access, share, disposition, flags & 0x1FF, id, existed); rc) return failOpen(rc);
  auto file = std::make_shared<VolumeFile>();
  file->volume = volume;
  file->id = id;
  file->access = access;
  HANDLE handle = addHandle(std::move(file));
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                      : ERROR_SUCCESS);
  return handle;
}

std::optional<BOOL> volumeDeleteFile(std::u16string_view name) {
  std::u16string rest;
  auto volume = volumeFor(name, rest);
  if (!volume) return std::nullopt;
  if (rest.empty()) return hdk::failWith(ERROR_ACCESS_DENIED);
  return result(volume->remove(rest));
}

std::optional<BOOL> volumeMove(std::u16string_view from, std::u16string_view to, DWORD flags) {
  std::u16string fromRest, toRest, fromFolder, toFolder;
  auto source = volumeFor(from, fromRest, &fromFolder);
  auto target = volumeFor(to, toRest, &toFolder);
  if (!source && !target) return std::nullopt;
  if (source && target && source == target) {
    if (fromRest.empty() || toRest.empty()) return hdk::failWith(ERROR_ACCESS_DENIED);
    return result(source->rename(fromRest, toRest, (flags & MOVEFILE_REPLACE_EXISTING) != 0));
  }
  // Between the object store and a volume, a file moves as a copy that is
  // complete before the original goes.
  const std::u16string a(from), b(to);
  DWORD attributes = GetFileAttributesW(a.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return hdk::failWith(ERROR_ACCESS_DENIED);
  if (!CopyFileW(a.c_str(), b.c_str(), (flags & MOVEFILE_REPLACE_EXISTING) ? FALSE : TRUE)) {
    if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (!DeleteFileW(a.c_str())) {
    DWORD error = GetLastError();
    DeleteFileW(b.c_str());
    return hdk::failWith(error);
  }
  return TRUE;
}

std::optional<BOOL> volumeCopy(std::u16string_view from, std::u16string_view to, BOOL failIfExists) {
  std::u16string fromRest, toRest;
  if (!volumeFor(from, fromRest) && !volumeFor(to, toRest)) return std::nullopt;
  const std::u16string a(from), b(to);
  HANDLE in = CreateFileW(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  DWORD attributes = GetFileAttributesW(a.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || attributes == FILE_ATTRIBUTE_NORMAL) attributes = 0;
  attributes &= FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  // A read-only copy can only be written before it gets its attributes.
  HANDLE out = CreateFileW(b.c_str(), GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_ARCHIVE, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    CloseHandle(in);
    return hdk::failWith(error);
  }
  DWORD rc = copyContents(in, out);
  CloseHandle(in);
  CloseHandle(out);
  if (rc != ERROR_SUCCESS) {
    DeleteFileW(b.c_str());
    return hdk::failWith(rc);
  }
  if (attributes) SetFileAttributesW(b.c_str(), attributes | FILE_ATTRIBUTE_ARCHIVE);
  return TRUE;
}

std::optional<BOOL> volumeCreateDirectory(std::u16string_view name) {
  std::u16string rest;
  auto volume = volumeFor(name, rest);
  if (!volume) return std::nullopt;
  if (rest.empty()) return hdk::failWith(ERROR_ALREADY_EXISTS);
  return result(volume->makeFolder(rest));
}

std::optional<BOOL> volumeRemoveDirectory(std::u16string_view name) {
  std::u16string rest;
  auto volume = volumeFor(name, rest);
  if (!volume) return std::nullopt;
  if (rest.empty()) return hdk::failWith(ERROR_ACCESS_DENIED);
  return result(volume->removeFolder(rest));
}

std::optional<DWORD> volumeGetAttributes(std::u16string_view name) {
  std::u16string rest;
  auto volume = volumeFor(name, rest);
  if (!volume) return std::nullopt;
  if (rest.empty()) {
    SetLastError(ERROR_SUCCESS);
    return kCardAttributes;
  }
  VolumeEntry entry;
  if (DWORD rc = volume->stat(rest, entry); rc) {
    SetLastError(rc);
    return INVALID_FILE_ATTRIBUTES;
  }
  return entry.attributes;
}

std::optional<BOOL> volumeSetAttributes(std::u16string_view name, DWORD attributes) {
  std::u16string rest;
  auto volume = volumeFor(name, rest);
  if (!volume) return std::nullopt;
  if (rest.empty()) return hdk::failWith(ERROR_ACCESS_DENIED);
  return result(volume->setAttributes(rest, attributes));
}

std::optional<DWORD> volumeFind(std::u16string_view folder, std::u16string_view pattern,
                                std::vector<WIN32_FIND_DATAW>& found) {
  std::u16string rest;
  auto volume = volumeFor(folder, rest);
  if (!volume) return std::nullopt;
  std::vector<VolumeEntry> entries;
  if (DWORD rc = volume->list(rest, entries); rc) return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
  for (const auto& e : entries)
    if (!pattern.empty() && matchesWildcard(pattern, e.name)) found.push_back(findData(e));
  return ERROR_SUCCESS;
}

void addMountedFolders(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& found) {
  for (const auto& folder : mountedFolders()) {
    if (!matchesWildcard(pattern, folder)) continue;
    // A folder of the store with the same name gives way to the volume.
    std::erase_if(found, [&](const WIN32_FIND_DATAW& d) { return foldCase(d.cFileName) == foldCase(folder); });
    VolumeEntry e;
    e.name = folder;
    e.attributes = kCardAttributes;
    found.push_back(findData(e));
  }
}

}  // namespace hdk::files
