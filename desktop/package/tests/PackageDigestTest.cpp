// The digest code against RFC 1321's test suite, and the marker search and
// digest reading on files made to show their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "PackageDigest.h"

namespace desktop {
namespace {

using Bytes = std::vector<uint8_t>;

std::string hex(const Digest& d) {
  std::string out;
  char two[3];
  for (uint8_t b : d) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}
  long read(uint8_t* into, size_t count) override {
    size_t n = std::min(count, bytes_.size() - at_);
    std::copy_n(bytes_.begin() + long(at_), n, into);
    at_ += n;
    return long(n);
  }
  bool seek(uint64_t position) override {
    if (position > bytes_.size()) return false;
    at_ = size_t(position);
    return true;
  }

 private:
  Bytes bytes_;
  size_t at_ = 0;
};

Bytes marker() { return Bytes(kPackageStamp, kPackageStamp + kMarkerSize); }

// `before` bytes, the marker, a zero digest, `after` bytes.
Bytes packageFile(size_t before, size_t after) {
  Bytes file(before, 0x11);
  for (size_t i = 0; i < before; ++i) file[i] = uint8_t(i * 7);
  Bytes m = marker();
  file.insert(file.end(), m.begin(), m.end());
  file.insert(file.end(), 16, 0);
  for (size_t i = 0; i < after; ++i) file.push_back(uint8_t(i * 13));
  return file;
}

TEST(PackageDigestTest, Rfc1321TestSuite) {
  const std::pair<std::string, std::string> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : suite) EXPECT_EQ(hex(Md5(text)), digest) << '"' << text << '"';
}

TEST(PackageDigestTest, TheDigestLeavesOutItsOwnBytesOnly) {
  // Marker positions around the 1009-byte search blocks, one across two.
  for (size_t before : {size_t(0), size_t(1000), size_t(1009 - 8), size_t(3 * 1009 + 500)}) {
    Bytes file = packageFile(before, 2500);
    MemorySource source(file);
    DigestResult computed = ComputePackageDigest(source);
    ASSERT_TRUE(computed.ok) << before;
    EXPECT_EQ(computed.position, before + kMarkerSize);
    Bytes without(file.begin(), file.begin() + long(computed.position));
    without.insert(without.end(), file.begin() + long(computed.position) + 16, file.end());
    EXPECT_EQ(computed.digest, Md5(std::string(without.begin(), without.end()))) << before;
    // Other digest bytes do not change it.
    std::fill_n(file.begin() + long(computed.position), 16, 0xA5);
    MemorySource changed(file);
    EXPECT_EQ(ComputePackageDigest(changed).digest, computed.digest);
    MemorySource stored(file);
    Digest changedBytes;
    changedBytes.fill(0xA5);
    EXPECT_EQ(ReadStoredDigest(stored).digest, changedBytes);
  }
}

TEST(PackageDigestTest, FilesThatCannotBeChecked) {
  struct Case {
    const char* what;
    Bytes file;
    uint32_t error;
  };
  Bytes cut = packageFile(100, 0);
  cut.resize(100 + kMarkerSize);  // cut right after the marker
  Bytes shortDigest = packageFile(100, 0);
  shortDigest.resize(100 + kMarkerSize + 9);
  Bytes partOfMarker = marker();
  partOfMarker.resize(15);
  const Case cases[] = {
      {"no marker", Bytes(5000, 0x42), kErrorNotFound},
      {"marker cut short", partOfMarker, kErrorNotFound},
      {"empty", {}, kErrorNotFound},
      {"cut after the marker", cut, kErrorCutShort},
      {"digest cut short", shortDigest, kErrorCutShort},
  };
  for (const auto& c : cases) {
    MemorySource stored(c.file), computed(c.file);
    DigestResult s = ReadStoredDigest(stored), d = ComputePackageDigest(computed);
    EXPECT_FALSE(s.ok) << c.what;
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_EQ(s.error, c.error) << c.what;
    EXPECT_EQ(d.error, c.error) << c.what;
  }
}

}  // namespace
}  // namespace desktop
