#include "AttachImpl.h"

#include "DateTimeText.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace GSM {
namespace {

// The 16-byte date-time record, eight little-endian 16-bit fields.
void putTime(uint8_t* out, const SYSTEMTIME& time) {
  const WORD fields[8] = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                          time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  for (int i = 0; i < 8; ++i) {
    out[2 * i] = static_cast<uint8_t>(fields[i]);
    out[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
  }
}

SYSTEMTIME getTime(const uint8_t* in) {
  WORD fields[8];
  for (int i = 0; i < 8; ++i) fields[i] = static_cast<WORD>(in[2 * i] | (in[2 * i + 1] << 8));
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
}

int64_t fileTimeOf(const SYSTEMTIME& time) {
  FILETIME file = {};
  if (!SystemTimeToFileTime(&time, &file)) return 0;
  return static_cast<int64_t>((static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime);
}

std::u16string stamp(const SYSTEMTIME& time) {
  return gprs::shortDate(time) + u", " + gprs::timeWithoutSeconds(time);
}

}  // namespace

int AttachImpl::getDurationSeconds() { return static_cast<int>(duration_ / 10000000); }

void AttachImpl::attach(const SYSTEMTIME& time) {
  open_ = true;
  attachTime_ = time;
  gprs::copyText(attachText_, kTextCapacity, stamp(time));
  gprs::copyText(durationText_, kTextCapacity, u"---");
}

void AttachImpl::attach() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  attach(now);
}

void AttachImpl::detach(const SYSTEMTIME& time) {
  open_ = false;
  detachTime_ = time;
  gprs::copyText(detachText_, kTextCapacity, stamp(time));
  duration_ = fileTimeOf(time) - fileTimeOf(attachTime_);
  // A clock set back during the session gives no negative duration.
  if (duration_ < 0) duration_ = 0;
  FILETIME length = {static_cast<DWORD>(duration_), static_cast<DWORD>(static_cast<uint64_t>(duration_) >> 32)};
  SYSTEMTIME asTime = {};
  FileTimeToSystemTime(&length, &asTime);
  gprs::copyText(durationText_, kTextCapacity, gprs::time24(asTime));
}

void AttachImpl::detach() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  detach(now);
}

bool AttachImpl::write(HANDLE file) const {
  uint8_t record[kRecordSize];
  putTime(record, attachTime_);
  record[16] = open_ ? 1 : 0;
  // An open session has no detach time yet: zeros.
  putTime(record + 17, open_ ? SYSTEMTIME{} : detachTime_);
  record[33] = gprs_ ? 1 : 0;
  DWORD written = 0;
  return WriteFile(file, record, kRecordSize, &written, nullptr) && written == kRecordSize;
}

AttachImpl* AttachImpl::readAttachImpl(HANDLE file) {
  uint8_t record[kRecordSize];
  DWORD read = 0;
  if (!ReadFile(file, record, kRecordSize, &read, nullptr) || read != kRecordSize) return nullptr;
  auto* entry = new AttachImpl;
  entry->attach(getTime(record));
  entry->setSessionKind(record[33] != 0);
  if (record[16] == 0) entry->detach(getTime(record + 17));
  return entry;
}

}  // namespace GSM
