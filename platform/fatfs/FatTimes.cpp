#include "FatTimes.h"

#include "FatBytes.h"
#include "win32/kernel.h"

namespace hdk::fat {
namespace {

// Offsets within the stamps (entry offset - 13).
constexpr int kCreateHundredths = 0, kCreateTime = 1, kCreateDate = 3, kAccessDate = 5, kWriteTime = 9,
              kWriteDate = 11;

struct Stamp {
  uint16_t date = 0, time = 0;
  uint8_t hundredths = 0;
};

Stamp toStamp(const FILETIME& ft) {
  SYSTEMTIME st{};
  if (!FileTimeToSystemTime(&ft, &st)) return {};
  if (st.wYear < 1980) return {uint16_t((0 << 9) | (1 << 5) | 1), 0, 0};
  if (st.wYear > 2107) return {uint16_t((127 << 9) | (12 << 5) | 31), uint16_t((23 << 11) | (59 << 5) | 29), 199};
  Stamp s;
  s.date = uint16_t(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
  s.time = uint16_t((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
  s.hundredths = uint8_t((st.wSecond % 2) * 100 + st.wMilliseconds / 10);
  return s;
}

FILETIME fromStamp(uint32_t date, uint32_t time, uint32_t hundredths) {
  SYSTEMTIME st{};
  st.wYear = WORD(1980 + (date >> 9));
  st.wMonth = WORD((date >> 5) & 0xF);
  st.wDay = WORD(date & 0x1F);
  st.wHour = WORD(time >> 11);
  st.wMinute = WORD((time >> 5) & 0x3F);
  st.wSecond = WORD((time & 0x1F) * 2 + hundredths / 100);
  st.wMilliseconds = WORD((hundredths % 100) * 10);
  if (st.wMonth < 1 || st.wMonth > 12) st.wMonth = 1;
  if (st.wDay < 1) st.wDay = 1;
  FILETIME ft{};
  if (!SystemTimeToFileTime(&st, &ft)) {
    st = SYSTEMTIME{};
    st.wYear = 1980;
    st.wMonth = 1;
    st.wDay = 1;
    SystemTimeToFileTime(&st, &ft);
  }
  return ft;
}

}  // namespace

void encodeTimes(const FILETIME& time, uint8_t* stamps) {
  for (int i = 0; i < 13; ++i) stamps[i] = 0;
  setStamps(&time, &time, &time, stamps);
}

void stampWrite(const FILETIME& time, uint8_t* stamps) { setStamps(nullptr, &time, &time, stamps); }

void setStamps(const FILETIME* created, const FILETIME* accessed, const FILETIME* written, uint8_t* stamps) {
  if (created) {
    Stamp s = toStamp(*created);
    stamps[kCreateHundredths] = s.hundredths;
    put16(stamps + kCreateTime, s.time);
    put16(stamps + kCreateDate, s.date);
  }
  if (accessed) put16(stamps + kAccessDate, toStamp(*accessed).date);
  if (written) {
    Stamp s = toStamp(*written);
    put16(stamps + kWriteTime, s.time);
    put16(stamps + kWriteDate, s.date);
  }
}

void decodeTimes(const uint8_t* stamps, FILETIME& created, FILETIME& accessed, FILETIME& written) {
  created = fromStamp(get16(stamps + kCreateDate), get16(stamps + kCreateTime), stamps[kCreateHundredths]);
  accessed = fromStamp(get16(stamps + kAccessDate), 0, 0);
  written = fromStamp(get16(stamps + kWriteDate), get16(stamps + kWriteTime), 0);
}

}  // namespace hdk::fat
