// The package digest of the desktop updater's program file: a 16-byte marker
// that occurs once in the file, directly followed by the MD5 digest (RFC 1321)
// of the whole file without those 16 digest bytes (the marker included).
// The reading here works on any byte source, so the program's own check and
// the release step that writes the digest share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace desktop {

using Digest = std::array<uint8_t, 16>;

inline constexpr size_t kMarkerSize = 16;
// The marker and the digest, one object in the program's read-only data: the
// search constant is the very bytes the file holds, so it is found once.
extern const uint8_t kPackageStamp[kMarkerSize + 16];

// Reads from a file: the count read (0 at its end), or -1 on an error.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual long read(uint8_t* into, size_t count) = 0;
  virtual bool seek(uint64_t position) = 0;
};

// Errors of the digest (the platform's file errors pass through the source).
inline constexpr uint32_t kErrorNotFound = 1168;   // no marker
inline constexpr uint32_t kErrorCutShort = 0xBEEF;  // the digest or the rest cut short

struct DigestResult {
  bool ok = false;
  uint32_t error = 0;  // when not ok: kErrorNotFound, kErrorCutShort, or the source's (reported as 0)
  Digest digest{};
  uint64_t position = 0;  // of the digest bytes (just after the marker)
};

// Searches from the start in blocks of 1009 bytes, each after the first
// together with the last 15 bytes of the block before; leaves the source just
// after the marker.
std::optional<uint64_t> FindMarker(ByteSource& source, uint32_t* error);
// The 16 bytes that follow the marker.
DigestResult ReadStoredDigest(ByteSource& source);
// MD5 of the file without the 16 bytes after the marker, read in 1024-byte blocks.
DigestResult ComputePackageDigest(ByteSource& source);

// MD5 of a whole text (the test vectors of RFC 1321).
Digest Md5(std::string_view bytes);

}  // namespace desktop
