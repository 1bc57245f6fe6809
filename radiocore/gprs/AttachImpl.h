// One data session: its start and end in local time, its duration and kind,
// the texts shown for them, and its 34-byte record in the attach log.
#pragma once

#include <cstdint>

#include "Attach.h"
#include "win32/types.h"

namespace GSM {

class AttachImpl : public Attach {
 public:
  static constexpr int kTextCapacity = 101;
  static constexpr uint32_t kRecordSize = 34;

  AttachImpl() = default;

  const WCHAR* getAttachTime() override { return attachText_; }
  const WCHAR* getDetachTime() override { return detachText_; }
  const WCHAR* getDuration() override { return durationText_; }
  int getDurationSeconds() override;
  bool isGprsSession() override { return gprs_; }

  virtual void attach(const SYSTEMTIME& time);
  virtual void attach();
  virtual void detach(const SYSTEMTIME& time);
  virtual void detach();

  void setSessionKind(bool gprs) { gprs_ = gprs; }
  bool isOpen() const { return open_; }

  // Appends the record to `file`; false when it could not be written whole.
  bool write(HANDLE file) const;
  // The next record of `file` as a new entry, or null at the end (a record
  // cut short counts as the end).
  static AttachImpl* readAttachImpl(HANDLE file);

 private:
  bool open_ = false;
  bool gprs_ = false;
  SYSTEMTIME attachTime_ = {};
  SYSTEMTIME detachTime_ = {};
  int64_t duration_ = 0;  // 100-ns units
  WCHAR attachText_[kTextCapacity] = {};
  WCHAR detachText_[kTextCapacity] = {};
  WCHAR durationText_[kTextCapacity] = {};
};

}  // namespace GSM
