// The contact and folder byte forms as they lie in the library's files (the
// contact cache, the SIM working copy). The first octet chooses the form.
// Oracle: a form that reads is written, and what is written reads back and
// is written again to the same octets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ContactImpl.h"
#include "FolderImpl.h"

namespace {

using Bytes = std::vector<unsigned char>;

template <typename Form>
Bytes written(Form& form) {
  unsigned long size = 0;
  form.writeToStream(nullptr, size);
  Bytes bytes(size);
  if (!form.writeToStream(bytes.data(), size).isOk() || size != bytes.size()) std::abort();
  return bytes;
}

template <typename Form>
void roundTrip(const uint8_t* data, size_t size) {
  // A copy of exactly the given size, so that a read past it is caught.
  Bytes input(data, data + size);
  Form first;
  unsigned long used = input.size();
  if (!first.readFromStream(input.data(), used).isOk()) return;
  if (used > input.size()) std::abort();
  const Bytes once = written(first);
  Form second;
  unsigned long length = once.size();
  if (!second.readFromStream(once.data(), length).isOk() || length != once.size()) std::abort();
  if (written(second) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    roundTrip<FolderImpl>(data + 1, size - 1);
  else
    roundTrip<ContactImpl>(data + 1, size - 1);
  return 0;
}
