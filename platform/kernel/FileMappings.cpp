// File mappings backed by the paging file: each is a file of the handheld's
// kernel folder, mapped shared by every view in every process. The object
// (and its file) lives while any handle or view holds it.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "KernelObject.h"
#include "win32/kernel.h"

using namespace hdk::kernel;

namespace {

constexpr uint64_t kAllocationGranularity = 65536;

struct View {
  size_t length;
  ObjectTable* table;
  ObjectRef ref;
};

std::mutex viewsGuard;
std::map<uintptr_t, View>& views() {
  static auto* v = new std::map<uintptr_t, View>;  // views may be unmapped during exit
  return *v;
}

size_t pageRounded(uint64_t bytes) {
  auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return static_cast<size_t>((bytes + page - 1) / page * page);
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
  if (file != INVALID_HANDLE_VALUE) {
    // Mappings of object-store files are not used by the product.
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  DWORD access = protect & 0xFF;
  if (size == 0 || (access != PAGE_READONLY && access != PAGE_READWRITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return createObject(Kind::Mapping, name, [&](Slot& slot) {
    ObjectTable& table = ObjectTable::current();
    slot.size = size;
    slot.fileId = table.newFileId();
    std::string path = table.mappingPath(slot.fileId).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool sized = fd >= 0 && ftruncate(fd, static_cast<off_t>(pageRounded(size))) == 0;
    if (fd >= 0) ::close(fd);
    if (!sized) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    return true;
  });
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) { return openObject(Kind::Mapping, name); }

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto object = findKernelObject(mapping, Kind::Mapping);
  if (!object) return nullptr;
  ObjectTable& table = object->table();
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  uint64_t fileId;
  {
    ObjectTable::Lock lock(table);
    Slot* slot = table.get(object->ref());
    if (!slot) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (offset % kAllocationGranularity != 0 || offset >= slot->size ||
        (bytes != 0 && bytes > slot->size - offset)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (bytes == 0) bytes = static_cast<SIZE_T>(slot->size - offset);
    fileId = slot->fileId;
    table.addHolder(object->ref().index);  // the view keeps the mapping alive
  }
  bool writable = (access & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0 || access == FILE_MAP_ALL_ACCESS;
  std::string path = table.mappingPath(fileId).string();
  int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  void* address = MAP_FAILED;
  if (fd >= 0) {
    address = mmap(nullptr, bytes, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                   (access & FILE_MAP_COPY) && access != FILE_MAP_ALL_ACCESS ? MAP_PRIVATE : MAP_SHARED, fd,
                   static_cast<off_t>(offset));
    ::close(fd);
  }
  if (address == MAP_FAILED) {
    ObjectTable::Lock lock(table);
    if (table.get(object->ref())) table.dropHolder(object->ref().index);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(viewsGuard);
  views()[reinterpret_cast<uintptr_t>(address)] = View{bytes, &table, object->ref()};
  return address;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  View view{};
  {
    std::lock_guard lock(viewsGuard);
    auto found = views().find(reinterpret_cast<uintptr_t>(baseAddress));
    if (found == views().end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = found->second;
    views().erase(found);
  }
  munmap(const_cast<void*>(baseAddress), view.length);
  ObjectTable::Lock lock(*view.table);
  if (view.table->get(view.ref)) view.table->dropHolder(view.ref.index);
  return TRUE;
}
