#include "ImageSource.h"

#include <cstdlib>
#include <new>

#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace {

const BYTE* FailData(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

CFirmwareFileSource::~CFirmwareFileSource() { Close(); }

BOOL CFirmwareFileSource::Open(LPCWSTR path) {
  Close();
  file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file_ != INVALID_HANDLE_VALUE;
}

void CFirmwareFileSource::Close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

const BYTE* CFirmwareFileSource::GetData(DWORD* count, DWORD asked) {
  if (!count || asked != kPiece) return FailData(ERROR_INVALID_PARAMETER);
  if (file_ == INVALID_HANDLE_VALUE) return FailData(ERROR_INVALID_HANDLE);
  DWORD read = 0;
  if (!ReadFile(file_, buffer_, kPiece, &read, nullptr)) return nullptr;
  *count = read;
  return buffer_;
}

BOOL CFirmwareFileSource::GetSize(DWORD* size) {
  if (!size) return FALSE;
  if (file_ == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD high = 0;
  DWORD low = GetFileSize(file_, &high);
  if (low == DWORD(-1) && GetLastError() != ERROR_SUCCESS) return FALSE;
  if (high != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  *size = low;
  return TRUE;
}

CMemoryImageSource::~CMemoryImageSource() { Free(); }

void CMemoryImageSource::Free() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

BOOL CMemoryImageSource::Load(LPCWSTR path) {
  Free();
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  BOOL ok = TRUE;
  if (high != 0 || size == DWORD(-1)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    ok = FALSE;
  } else {
    data_ = static_cast<BYTE*>(std::malloc(size ? size : 1));
    if (!data_) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      ok = FALSE;
    } else {
      DWORD read = 0;
      ok = ReadFile(file, data_, size, &read, nullptr) && read == size;
      if (ok) size_ = size;
    }
  }
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) {
    Free();
    SetLastError(error ? error : ERROR_INVALID_DATA);
  }
  return ok;
}

const BYTE* CMemoryImageSource::GetData(DWORD* count, DWORD asked) {
  if (!count || asked != kAll) return FailData(ERROR_INVALID_PARAMETER);
  if (!data_) return FailData(ERROR_INVALID_HANDLE);
  *count = size_;
  return data_;
}

BOOL CMemoryImageSource::GetSize(DWORD* size) {
  if (!size) return FALSE;
  if (!data_) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *size = size_;
  return TRUE;
}
