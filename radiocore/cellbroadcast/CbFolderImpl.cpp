/*
 * Decodes an arriving page, stamps it with the local time and files it in the one shared folder,
 * tracing a refused page to stderr.
 */
#include "CbFolderImpl.h"

#include <cstdio>

#include "CbsDataCoding.h"
#include "win32/kernel.h"

namespace {

long long localFileTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FILETIME time{};
  SystemTimeToFileTime(&now, &time);
  // The high half is widened before the shift, because shifting a 32-bit value by 32 bits is
  // undefined.
  return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

}  // namespace

CbFolderImpl* CbFolderImpl::get() {
  static CbFolderImpl folder;
  return &folder;
}

bool CbFolderImpl::addPage(int serialNumber, int channel, int codingScheme, int page, int pages, const WCHAR* text) {
  // A null text is treated as an empty one.
  const std::u16string decoded = CbsDataCoding::decodePage(codingScheme, text == nullptr ? u"" : text);
  CbFolderSlots::PageOutcome outcome =
      slots_.addPage(serialNumber, channel, codingScheme, page, pages, decoded, localFileTime());
  switch (outcome) {
    case CbFolderSlots::PageOutcome::kCompleted: return true;
    case CbFolderSlots::PageOutcome::kStored: return false;
    default:
      std::fprintf(stderr, "%s (channel %d, page %d of %d)\n", CbFolderSlots::describe(outcome), channel, page, pages);
      return false;
  }
}
