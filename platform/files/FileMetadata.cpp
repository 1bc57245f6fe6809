#include "FileMetadata.h"

#include <sys/xattr.h>

#include <cstring>

#include "FileTime.h"

namespace hdk::files {
namespace {

constexpr const char* kAttributes = "user.hdk.attributes";
constexpr const char* kCreated = "user.hdk.created";

void putLe(uint8_t* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t getLe(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(in[i]) << (8 * i);
  return value;
}

}  // namespace

DWORD storedAttributes(int fd) {
  uint8_t bytes[4];
  if (fgetxattr(fd, kAttributes, bytes, sizeof bytes) != sizeof bytes) return 0;
  return static_cast<DWORD>(getLe(bytes, 4)) & kKeptAttributes;
}

bool storeAttributes(int fd, DWORD attributes) {
  uint8_t bytes[4];
  putLe(bytes, attributes & kKeptAttributes, 4);
  return fsetxattr(fd, kAttributes, bytes, sizeof bytes, 0) == 0;
}

DWORD storedAttributesAt(const char* hostPath) {
  uint8_t bytes[4];
  if (lgetxattr(hostPath, kAttributes, bytes, sizeof bytes) != sizeof bytes) return 0;
  return static_cast<DWORD>(getLe(bytes, 4)) & kKeptAttributes;
}

bool storeAttributesAt(const char* hostPath, DWORD attributes) {
  uint8_t bytes[4];
  putLe(bytes, attributes & kKeptAttributes, 4);
  return lsetxattr(hostPath, kAttributes, bytes, sizeof bytes, 0) == 0;
}

std::optional<FILETIME> storedCreationTime(int fd) {
  uint8_t bytes[8];
  if (fgetxattr(fd, kCreated, bytes, sizeof bytes) != sizeof bytes) return std::nullopt;
  return fromTicks(getLe(bytes, 8));
}

bool storeCreationTime(int fd, const FILETIME& time) {
  uint8_t bytes[8];
  putLe(bytes, toTicks(time), 8);
  return fsetxattr(fd, kCreated, bytes, sizeof bytes, 0) == 0;
}

}  // namespace hdk::files
