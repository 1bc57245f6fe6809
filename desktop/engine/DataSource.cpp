#include "DataSource.h"

#include <cstdlib>
#include <string>

#include "Exceptions.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/strings.h"

namespace {

constexpr UINT kFirstDeviceFile = 256;
constexpr UINT kLastDeviceFile = 9999;
constexpr UINT IDS_FIRMWARE_VERSION = 1;
constexpr UINT IDS_DEVICE_FILE_COUNT = 2;
constexpr UINT IDS_CANNOT_LIST_FILES = 1557;
constexpr UINT IDS_BAD_COUNT = 1558;
constexpr UINT IDS_MORE_FILES_EXPECTED = 1559;
constexpr UINT IDS_LESS_FILES_EXPECTED = 1560;

// A name resource as ANSI text; throws the system error when it cannot be had.
std::string nameOf(CResourceDataSource& source) {
  DWORD count = 0;
  const BYTE* bytes = source.GetData(&count, -1);
  if (!bytes || count == 0) RaiseError(GetLastError() ? GetLastError() : ERROR_INVALID_DATA);
  std::u16string text(count / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  std::string ansi(text.size() * 2 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), ansi.data(), int(ansi.size()), nullptr,
                              nullptr);
  if (n <= 0) RaiseError(GetLastError());
  ansi.resize(size_t(n));
  return ansi;
}

std::unique_ptr<CDataSource> buildList(HMODULE module) {
  std::u16string countText;
  if (!LoadTextById(IDS_DEVICE_FILE_COUNT, &countText)) RaiseError(GetLastError());
  const long expected = std::strtol(std::string(countText.begin(), countText.end()).c_str(), nullptr, 10);
  if (expected <= 0) RaiseId(IDS_BAD_COUNT);
  std::unique_ptr<CDataSource> head;
  long count = 0;
  for (UINT id = kFirstDeviceFile; id <= kLastDeviceFile; ++id) {
    auto file = std::make_unique<CResourceDataSource>(module);
    if (!file->Load(id, kDataFile)) continue;
    CResourceDataSource name(module);
    if (!name.Load(id, kDataFileName)) RaiseError(GetLastError() ? GetLastError() : ERROR_RESOURCE_NAME_NOT_FOUND);
    if (!file->SetName(nameOf(name).c_str())) RaiseError(GetLastError());
    CResourceDataSource alias(module);
    if (alias.Load(id, kDataFileAlias) && !file->SetAlias(nameOf(alias).c_str())) RaiseError(GetLastError());
    file->next = std::move(head);
    head = std::move(file);
    ++count;
  }
  if (count < expected) RaiseId(IDS_MORE_FILES_EXPECTED);
  if (count > expected) RaiseId(IDS_LESS_FILES_EXPECTED);
  return head;
}

}  // namespace

bool CDataSource::SetName(const char* name) {
  hasName_ = name != nullptr;
  name_ = name ? name : "";
  return true;
}

bool CDataSource::SetAlias(const char* alias) {
  hasAlias_ = alias != nullptr;
  alias_ = alias ? alias : "";
  return true;
}

bool CResourceDataSource::Load(UINT id, const WCHAR* type) {
  if (loaded_) {
    Rewind();
    return true;
  }
  HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
  if (!found) return false;
  HGLOBAL data = LoadResource(module_, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  DWORD size = SizeofResource(module_, found);
  if (!bytes || size == 0) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  bytes_ = bytes;
  size_ = size;
  position_ = 0;
  loaded_ = true;
  return true;
}

const BYTE* CResourceDataSource::GetData(DWORD* count, long maximum) {
  *count = 0;
  if (!loaded_) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (position_ >= size_) return bytes_;
  DWORD left = size_ - position_;
  DWORD take = maximum < 0 || DWORD(maximum) > left ? left : DWORD(maximum);
  const BYTE* at = bytes_ + position_;
  position_ += take;
  *count = take;
  return at;
}

bool CResourceDataSource::GetSize(DWORD* size) {
  if (!loaded_) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  *size = size_;
  return true;
}

std::unique_ptr<CDataSource> BuildFileList(HMODULE module) {
  try {
    return buildList(module);
  } catch (...) {
    throw WrapHandled(IDS_CANNOT_LIST_FILES);
  }
}

bool IsFirmwarePresent() {
  std::u16string version;
  return LoadTextById(IDS_FIRMWARE_VERSION, &version) && version.size() <= 200;
}

bool IsSoftwarePresent() {
  std::u16string count;
  if (!LoadTextById(IDS_DEVICE_FILE_COUNT, &count)) return false;
  return std::strtol(std::string(count.begin(), count.end()).c_str(), nullptr, 10) > 0;
}
