#include "PackageCheck.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/strings.h"

namespace desktop {
namespace {

constexpr DWORD kNameStart = 261;
constexpr DWORD kNameStep = 64;

// The program's file opened for reading (others may read it too).
class FileSource final : public ByteSource {
 public:
  explicit FileSource(LPCWSTR path)
      : file_(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~FileSource() override {
    if (!open()) return;
    DWORD error = GetLastError();
    if (!CloseHandle(file_)) std::fprintf(stderr, "Cannot close the file: 0x%x.\n", unsigned(GetLastError()));
    SetLastError(error);
  }
  bool open() const { return file_ != INVALID_HANDLE_VALUE; }
  long read(uint8_t* into, size_t count) override {
    DWORD done = 0;
    if (!ReadFile(file_, into, DWORD(count), &done, nullptr)) return -1;
    return long(done);
  }
  bool seek(uint64_t position) override {
    LONG high = LONG(position >> 32);
    DWORD low = SetFilePointer(file_, LONG(position & 0xFFFFFFFFu), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
  }

 private:
  HANDLE file_;
};

std::u16string ownFileName() {
  std::vector<WCHAR> name(kNameStart);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return std::u16string(name.data(), length);
    name.resize(name.size() + kNameStep);
  }
}

// A failure of the digest as the last error: the source's own error stands.
bool failWith(const DigestResult& result) {
  if (result.error) SetLastError(result.error);
  return false;
}

uint32_t u32At(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
size_t roundUp4(size_t n) { return (n + 3) & ~size_t(3); }

// The version block's layout: the fixed part at 40, its product version at
// 56 and 60; the first string table's length at 128 and its entries at 152.
constexpr size_t kProductVersionMs = 56;
constexpr size_t kStringTable = 128;
constexpr size_t kFirstString = 152;
constexpr size_t kKeyOffset = 6;

std::vector<uint8_t> ownVersionBlock(HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
  DWORD size = SizeofResource(module, found);
  if (!bytes) return {};
  return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

std::string GetModuleFilePath() {
  std::u16string name = ownFileName();
  if (name.empty()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return {};
  }
  std::string ansi(name.size() * 2 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), int(name.size()), ansi.data(), int(ansi.size()), nullptr,
                              nullptr);
  ansi.resize(size_t(n > 0 ? n : 0));
  return ansi;
}

bool VerifyPackageDigest(bool* matches, LPCWSTR path) {
  *matches = false;
  std::u16string own;
  if (!path) {
    own = ownFileName();
    if (own.empty()) return false;
    path = own.c_str();
  }
  DigestResult stored, computed;
  {
    FileSource source(path);
    if (!source.open()) return false;
    stored = ReadStoredDigest(source);
    if (!stored.ok) return failWith(stored);
  }
  {
    FileSource source(path);
    if (!source.open()) return false;
    computed = ComputePackageDigest(source);
    if (!computed.ok) return failWith(computed);
  }
  *matches = stored.digest == computed.digest;
  return true;
}

LPCWSTR GetVersionText(HMODULE module) {
  static WCHAR text[48];
  std::vector<uint8_t> block = ownVersionBlock(module);
  if (block.size() < kProductVersionMs + 8) {
    if (!block.empty()) SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  uint32_t ms = u32At(&block[kProductVersionMs]), ls = u32At(&block[kProductVersionMs + 4]);
  wsprintfW(text, u"%d.%d.%d.%d", int(ms >> 16), int(ms & 0xFFFF), int(ls >> 16), int(ls & 0xFFFF));
  return text;
}

// Each step stays inside the string table and inside its entry: an entry of
// length 0 or one that runs past the table ends the walk instead of looping
// or reading beyond the block.
std::u16string ProductVersionOfBlock(const uint8_t* block, size_t size) {
  if (size < kFirstString) return {};
  size_t tableEnd = kStringTable + u16At(block + kStringTable);
  if (tableEnd > size) tableEnd = size;
  static const std::u16string kKey = u"ProductVersion";
  for (size_t at = kFirstString; at + kKeyOffset < tableEnd;) {
    size_t length = u16At(block + at);
    if (length < kKeyOffset || at + length > tableEnd) return {};
    size_t entryEnd = at + length;
    std::u16string key;
    size_t p = at + kKeyOffset;
    for (; p + 1 < entryEnd && u16At(block + p) != 0; p += 2) key += char16_t(u16At(block + p));
    p += 2;  // the key's terminator
    if (key == kKey) {
      std::u16string value;
      for (size_t v = at + roundUp4(p - at); v + 1 < entryEnd && u16At(block + v) != 0; v += 2)
        value += char16_t(u16At(block + v));
      return value;
    }
    at += roundUp4(length);
  }
  return {};
}

std::u16string GetProductVersionText(HMODULE module) {
  std::vector<uint8_t> block = ownVersionBlock(module);
  return ProductVersionOfBlock(block.data(), block.size());
}

}  // namespace desktop
