// The two images the engine sends: the firmware read from its file in pieces
// of 4096 bytes, and the preloader held whole in memory.
#pragma once

#include "win32/types.h"

class CImageSource {
 public:
  virtual ~CImageSource() = default;
  // A pointer to `*count` bytes; null with the last error on failure.
  virtual const BYTE* GetData(DWORD* count, DWORD asked) = 0;
  virtual BOOL GetSize(DWORD* size) = 0;
};

class CFirmwareFileSource final : public CImageSource {
 public:
  static constexpr DWORD kPiece = 4096;
  ~CFirmwareFileSource() override;
  BOOL Open(LPCWSTR path);
  void Close();
  // Only 4096 may be asked; 0 bytes at the end.
  const BYTE* GetData(DWORD* count, DWORD asked) override;
  BOOL GetSize(DWORD* size) override;

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  BYTE buffer_[kPiece] = {};
};

class CMemoryImageSource final : public CImageSource {
 public:
  static constexpr DWORD kAll = DWORD(-1);
  ~CMemoryImageSource() override;
  BOOL Load(LPCWSTR path);
  void Free();
  // Only kAll may be asked.
  const BYTE* GetData(DWORD* count, DWORD asked) override;
  BOOL GetSize(DWORD* size) override;

 private:
  BYTE* data_ = nullptr;
  DWORD size_ = 0;
};
