#include "EntryName.h"

#include "win32/ras.h"

namespace hdk::ras {

bool validEntryName(std::u16string_view name) {
  if (name.empty() || name.size() > RAS_MaxEntryName || name.front() == u'.') return false;
  for (char16_t c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if (std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) return false;
  }
  return true;
}

}  // namespace hdk::ras
