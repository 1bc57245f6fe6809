#include "FileHandle.h"

#include "ResultCodes.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"

FileHandle::~FileHandle() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

GSM::Result FileHandle::open(const WCHAR* path, DWORD access, DWORD shareMode, DWORD creationDisposition,
                             DWORD flagsAndAttributes) {
  GSM::Result result(ResultCodes::kCannotCreateFile);
  // An open handle is not lost by opening again.
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = CreateFileW(path, access, shareMode, nullptr, creationDisposition, flagsAndAttributes, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) result(GetLastError(), GSM::Result::cSystemError);
  return result;
}

GSM::Result FileHandle::close() {
  GSM::Result result(ResultCodes::kCannotCloseFile);
  if (handle_ == INVALID_HANDLE_VALUE) return GSM::Result();
  if (!CloseHandle(handle_)) return result(GetLastError(), GSM::Result::cSystemError);
  handle_ = INVALID_HANDLE_VALUE;
  return GSM::Result();
}
