#include "hdk/SurfaceFile.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hdk/Device.h"
#include "hdk/GdiAccess.h"

namespace hdk {
namespace {

constexpr char kMagic[4] = {'H', 'D', 'S', 'F'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 32;
constexpr int kMaxSide = 4096;  // far beyond the screen; a window is never larger

// Window names become file names: keep letters, digits, '-' and '_', escape the rest.
std::string fileNameOf(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    }
  }
  return out + ".surface";
}

std::filesystem::path pathOf(const std::string& name) { return deviceDirectory() / "surfaces" / fileNameOf(name); }

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

}  // namespace

std::unique_ptr<SurfaceFile> SurfaceFile::create(const std::string& name, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  std::error_code ec;
  std::filesystem::create_directories(pathOf(name).parent_path(), ec);
  // Written under a temporary name and renamed, so a reader never maps a half-made file.
  std::filesystem::path target = pathOf(name);
  std::filesystem::path temporary = target;
  std::string suffix = ".";
  suffix += std::to_string(getpid());
  suffix += ".new";
  temporary += suffix;
  int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  size_t bytes = kHeaderBytes + static_cast<size_t>(width) * height * 4;
  if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    ::close(fd);
    return nullptr;
  }
  void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;
  auto* base = static_cast<uint8_t*>(map);
  std::memcpy(base, kMagic, 4);
  put32(base + 4, kVersion);
  put32(base + 8, static_cast<uint32_t>(width));
  put32(base + 12, static_cast<uint32_t>(height));
  put32(base + 16, static_cast<uint32_t>(width));
  auto* pixels = reinterpret_cast<uint32_t*>(base + kHeaderBytes);
  std::fill(pixels, pixels + static_cast<size_t>(width) * height, 0xFFFFFFu);
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    ::munmap(map, bytes);
    return nullptr;
  }
  std::unique_ptr<SurfaceFile> s(new SurfaceFile);
  s->name_ = name;
  s->mapping_ = map;
  s->mappedBytes_ = bytes;
  s->width_ = width;
  s->height_ = height;
  s->pixels_ = pixels;
  return s;
}

std::unique_ptr<SurfaceFile> SurfaceFile::open(const std::string& name) {
  int fd = ::open(pathOf(name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < kHeaderBytes) {
    ::close(fd);
    return nullptr;
  }
  size_t bytes = static_cast<size_t>(st.st_size);
  void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;
  auto* base = static_cast<const uint8_t*>(map);
  uint32_t width = get32(base + 8);
  uint32_t height = get32(base + 12);
  uint32_t stride = get32(base + 16);
  bool sound = std::memcmp(base, kMagic, 4) == 0 && get32(base + 4) == kVersion && width > 0 && height > 0 &&
               width <= kMaxSide && height <= kMaxSide && stride == width &&
               bytes == kHeaderBytes + static_cast<size_t>(width) * height * 4;
  if (!sound) {
    ::munmap(map, bytes);
    return nullptr;
  }
  std::unique_ptr<SurfaceFile> s(new SurfaceFile);
  s->name_ = name;
  s->mapping_ = map;
  s->mappedBytes_ = bytes;
  s->width_ = static_cast<int>(width);
  s->height_ = static_cast<int>(height);
  s->pixels_ = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(map) + kHeaderBytes);
  return s;
}

std::string SurfaceFile::nameOfWindow(uint32_t handle) {
  char name[32];
  std::snprintf(name, sizeof name, "window-%08x", handle);
  return name;
}

bool SurfaceFile::remove(const std::string& name) {
  std::error_code ec;
  return std::filesystem::remove(pathOf(name), ec);
}

SurfaceFile::~SurfaceFile() {
  if (mapping_) ::munmap(mapping_, mappedBytes_);
}

const uint32_t* SurfaceFile::frameWord() const {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mapping_) + 20);
}

uint32_t SurfaceFile::frame() const {
  return std::atomic_ref<uint32_t>(*const_cast<uint32_t*>(frameWord())).load(std::memory_order_acquire);
}

void SurfaceFile::markPainted() {
  auto* counter = const_cast<uint32_t*>(frameWord());
  std::atomic_ref<uint32_t>(*counter).fetch_add(1, std::memory_order_release);
  // Not private: the waiter is another process mapping the same file.
  syscall(SYS_futex, counter, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

HDC SurfaceFile::createDC() const { return gdi::createSurfaceDC(pixels_, width_, height_, width_, name_); }

}  // namespace hdk
