// The outcome of every operation of the library: which user-facing operation
// it was (its function code, a string id), and whether and why it failed.
#pragma once

#include <cstdint>

#include "win32/types.h"

namespace GSM {

class Result {
 public:
  // Where an error code comes from, and so which table explains it.
  enum Source : int32_t {
    cStringId = 0,     // the code is a cause text of the library (4200 to 4281)
    cSystemError = 1,  // the platform's last-error code
    cCmeError = 3,     // a "+CME ERROR:" code (GSM 07.07)
    cCmsError = 4,     // a "+CMS ERROR:" code (GSM 07.05) or an SMS network cause
  };

  Result() = default;
  explicit Result(short functionCode) : functionCode_(functionCode) {}
  Result(short functionCode, DWORD errorCode, Source source)
      : functionCode_(functionCode), source_(source), errorCode_(errorCode) {}
  Result(short functionCode, const Result& cause)
      : functionCode_(functionCode), source_(cause.source_), errorCode_(cause.errorCode_) {}
  Result(const Result& other) = default;

  // Takes the outcome of a lower-level result but keeps this result's own
  // operation once it names one, so each operation reports its own code.
  Result& operator=(const Result& other) {
    if (functionCode_ == 0) functionCode_ = other.functionCode_;
    source_ = other.source_;
    errorCode_ = other.errorCode_;
    command_ = other.command_;
    return *this;
  }

  Result& operator()(DWORD errorCode, Source source) {
    errorCode_ = errorCode;
    source_ = source;
    return *this;
  }

  // Two outcomes are the same when their causes are; the operation and the
  // command do not count.
  bool operator==(const Result& other) const {
    return source_ == other.source_ && errorCode_ == other.errorCode_;
  }

  bool isOk() const { return errorCode_ == 0; }
  DWORD errorCode() const { return errorCode_; }
  int32_t command() const { return command_; }
  short functionCode() const { return functionCode_; }
  Source source() const { return source_; }
  void setCommand(int32_t sequenceNumber) { command_ = sequenceNumber; }

  // The sentence a user sees. The text lives in a buffer of the calling
  // thread that its next call overwrites.
  const WCHAR* getErrorMessage() const;

 private:
  short functionCode_ = 0;
  Source source_ = cStringId;
  DWORD errorCode_ = 0;
  int32_t command_ = 0;
};

}  // namespace GSM
