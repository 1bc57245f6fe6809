// The release step of the desktop updater: writes into the linked program the
// MD5 digest of the file without the digest's own 16 bytes, right after the
// package marker, so that the program can check itself at start.
// Usage: hdk-package-stamp <program file>
#include <cstdio>
#include <fstream>

#include "PackageDigest.h"

namespace {

class StreamSource final : public desktop::ByteSource {
 public:
  explicit StreamSource(const char* path) : in_(path, std::ios::binary) {}
  bool open() const { return in_.is_open(); }
  long read(uint8_t* into, size_t count) override {
    in_.read(reinterpret_cast<char*>(into), std::streamsize(count));
    if (in_.bad()) return -1;
    long n = long(in_.gcount());
    in_.clear();
    return n;
  }
  bool seek(uint64_t position) override {
    in_.clear();
    in_.seekg(std::streamoff(position));
    return bool(in_);
  }

 private:
  std::ifstream in_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hdk-package-stamp <program file>\n");
    return 2;
  }
  desktop::DigestResult digest;
  {
    StreamSource source(argv[1]);
    if (!source.open()) {
      std::perror(argv[1]);
      return 1;
    }
    digest = desktop::ComputePackageDigest(source);
  }
  if (!digest.ok) {
    std::fprintf(stderr, "%s: no package marker with room for its digest (error 0x%x)\n", argv[1],
                 unsigned(digest.error));
    return 1;
  }
  std::fstream out(argv[1], std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(std::streamoff(digest.position));
  out.write(reinterpret_cast<const char*>(digest.digest.data()), std::streamsize(digest.digest.size()));
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
