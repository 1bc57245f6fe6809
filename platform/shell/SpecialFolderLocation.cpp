// Special folders as item lists: one item holding the folder's CE path,
// allocated by the shell's allocator.
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/errors.h"
#include "win32/shellapi.h"

namespace {

constexpr HRESULT kOk = 0;
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000Eu);

// Blocks carry their size in front, for GetSize.
class ShellAllocator final : public IMalloc {
 public:
  // The allocator is a static object, so references are not counted and Release destroys nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // The header takes a whole max_align_t, though it holds only a size_t, to keep the returned
  // pointer aligned for any ordinary type. Where that is 16 bytes, a request for 10 allocates 26
  // and returns the address 16 bytes in.
  void* Alloc(size_t bytes) override {
    auto* block = static_cast<size_t*>(std::malloc(bytes + sizeof(std::max_align_t)));
    if (!block) return nullptr;
    *block = bytes;
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
  }
  // Moves to a new block each time, copying the smaller of the two sizes. If the allocation fails,
  // the old block stays valid and still belongs to the caller.
  void* Realloc(void* block, size_t bytes) override {
    if (!block) return Alloc(bytes);
    void* bigger = Alloc(bytes);
    if (!bigger) return nullptr;
    std::memcpy(bigger, block, std::min(bytes, GetSize(block)));
    Free(block);
    return bigger;
  }
  void Free(void* block) override {
    if (block) std::free(static_cast<char*>(block) - sizeof(std::max_align_t));
  }
  // Steps back to the header, so the block must be a pointer that Alloc returned.
  size_t GetSize(void* block) override {
    return block ? *reinterpret_cast<size_t*>(static_cast<char*>(block) - sizeof(std::max_align_t)) : 0;
  }
};

ShellAllocator gAllocator;

}  // namespace

HRESULT SHGetMalloc(LPMALLOC* allocator) {
  if (!allocator) return kInvalidArgument;
  *allocator = &gAllocator;
  return kOk;
}

// On success the caller owns the list and frees it through the allocator from SHGetMalloc; on
// failure the list is null.
HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list) {
  if (!list) return kInvalidArgument;
  *list = nullptr;
  WCHAR path[MAX_PATH];
  if (!SHGetSpecialFolderPath(nullptr, path, folder, FALSE)) return kInvalidArgument;
  std::u16string text(path);
  // One item (its size, the path with terminator), then the empty item.
  size_t itemBytes = sizeof(USHORT) + (text.size() + 1) * sizeof(WCHAR);
  // For \Windows, 8 characters, the item takes 2 + 9 * 2 = 20 bytes, and the empty item after it
  // makes 22.
  auto* bytes = static_cast<BYTE*>(gAllocator.Alloc(itemBytes + sizeof(USHORT)));
  if (!bytes) return kOutOfMemory;
  auto size = static_cast<USHORT>(itemBytes);
  std::memcpy(bytes, &size, sizeof size);
  std::memcpy(bytes + sizeof(USHORT), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  std::memset(bytes + itemBytes, 0, sizeof(USHORT));
  *list = reinterpret_cast<LPITEMIDLIST>(bytes);
  return kOk;
}

// Reads the first item only. The path buffer must have room for MAX_PATH characters, the most this
// copies.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR path) {
  if (!list || !path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  USHORT size;
  std::memcpy(&size, list, sizeof size);
  // An item of 20 bytes gives (20 - 2) / 2 = 9 characters, terminator included. The empty item, of
  // size 0, gives none and is refused.
  size_t chars = size > sizeof(USHORT) ? (size - sizeof(USHORT)) / sizeof(WCHAR) : 0;
  if (chars == 0 || chars > MAX_PATH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memcpy(path, reinterpret_cast<const BYTE*>(list) + sizeof(USHORT), chars * sizeof(WCHAR));
  // Ends the path even if the item's last character was not a null.
  path[chars - 1] = u'\0';
  return TRUE;
}
