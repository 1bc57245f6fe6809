#include "PackageDigest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace desktop {
namespace {

constexpr size_t kSearchBlock = 1009;
constexpr size_t kDigestBlock = 1024;

class Md5Context {
 public:
  Md5Context() : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) { EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr); }
  void update(const uint8_t* bytes, size_t count) { EVP_DigestUpdate(context_.get(), bytes, count); }
  Digest finish() {
    Digest digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_.get(), digest.data(), &size);
    return digest;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context_;
};

// Feeds `count` bytes (all that is left when `count` is empty) in 1024-byte
// reads; false when the source ends before `count` or fails.
bool digestRange(ByteSource& source, Md5Context& md5, std::optional<uint64_t> count, uint32_t* error) {
  uint8_t block[kDigestBlock];
  uint64_t left = count.value_or(UINT64_MAX);
  while (left > 0) {
    long n = source.read(block, size_t(std::min<uint64_t>(left, kDigestBlock)));
    if (n < 0) {
      *error = 0;
      return false;
    }
    if (n == 0) {
      if (count) *error = kErrorCutShort;
      return !count;
    }
    md5.update(block, size_t(n));
    left -= uint64_t(n);
  }
  return true;
}

}  // namespace

// Sixteen bytes that mean nothing elsewhere, then the digest the release step
// writes. Marked used so that the release step finds it in every build.
__attribute__((used)) const uint8_t kPackageStamp[kMarkerSize + 16] = {
    0x9B, 0x3E, 0xC1, 0x5A, 0x72, 0x0D, 0xE4, 0x86, 0x2F, 0xB8, 0x61, 0xD7, 0x4C, 0x13, 0xA9, 0xF0};

std::optional<uint64_t> FindMarker(ByteSource& source, uint32_t* error) {
  if (!source.seek(0)) {
    *error = 0;
    return std::nullopt;
  }
  // The marker the program searches for is read through the stamp object, so
  // no second copy of it needs to exist in the file.
  const volatile uint8_t* stamp = kPackageStamp;
  uint8_t marker[kMarkerSize];
  for (size_t i = 0; i < kMarkerSize; ++i) marker[i] = stamp[i];
  std::vector<uint8_t> window;
  uint64_t windowStart = 0;  // file position of window[0]
  uint8_t block[kSearchBlock];
  for (;;) {
    long n = source.read(block, kSearchBlock);
    if (n < 0) {
      *error = 0;
      return std::nullopt;
    }
    if (n == 0) break;
    window.insert(window.end(), block, block + n);
    auto found = std::search(window.begin(), window.end(), marker, marker + kMarkerSize);
    if (found != window.end()) {
      uint64_t after = windowStart + uint64_t(found - window.begin()) + kMarkerSize;
      if (!source.seek(after)) {
        *error = 0;
        return std::nullopt;
      }
      return after;
    }
    // Keep the last 15 bytes: a marker across two blocks is found with the next one.
    size_t keep = std::min(window.size(), kMarkerSize - 1);
    windowStart += window.size() - keep;
    window.erase(window.begin(), window.end() - long(keep));
  }
  *error = kErrorNotFound;
  return std::nullopt;
}

DigestResult ReadStoredDigest(ByteSource& source) {
  DigestResult result;
  auto position = FindMarker(source, &result.error);
  if (!position) return result;
  result.position = *position;
  size_t got = 0;
  while (got < 16) {
    long n = source.read(result.digest.data() + got, 16 - got);
    if (n <= 0) {
      result.error = n < 0 ? 0 : kErrorCutShort;
      return result;
    }
    got += size_t(n);
  }
  result.ok = true;
  return result;
}

DigestResult ComputePackageDigest(ByteSource& source) {
  DigestResult result;
  auto position = FindMarker(source, &result.error);
  if (!position) return result;
  result.position = *position;
  Md5Context md5;
  if (!source.seek(0) || !digestRange(source, md5, *position, &result.error)) return result;
  // The 16 digest bytes must be there; the rest follows them.
  uint8_t skipped[16];
  size_t got = 0;
  while (got < 16) {
    long n = source.read(skipped + got, 16 - got);
    if (n <= 0) {
      result.error = n < 0 ? 0 : kErrorCutShort;
      return result;
    }
    got += size_t(n);
  }
  if (!digestRange(source, md5, std::nullopt, &result.error)) return result;
  result.digest = md5.finish();
  result.ok = true;
  return result;
}

Digest Md5(std::string_view bytes) {
  Md5Context md5;
  md5.update(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return md5.finish();
}

}  // namespace desktop
