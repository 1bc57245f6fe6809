#include "PackageCheck.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "CVersionBlock.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/modules.h"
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
  CVersionBlock block(module);
  if (!block.HasFixedInfo()) {
    if (block.IsLoaded()) SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  wsprintfW(text, u"%d.%d.%d.%d", int(block.GetFixedProductVersion(0)), int(block.GetFixedProductVersion(1)),
            int(block.GetFixedProductVersion(2)), int(block.GetFixedProductVersion(3)));
  return text;
}

std::u16string ProductVersionOfBlock(const uint8_t* block, size_t size) {
  auto version = CVersionBlock(std::vector<uint8_t>(block, block + size)).GetProductVersion();
  return version ? version->str() : std::u16string();
}

std::u16string GetProductVersionText(HMODULE module) {
  auto version = CVersionBlock(module).GetProductVersion();
  return version ? version->str() : std::u16string();
}

}  // namespace desktop
