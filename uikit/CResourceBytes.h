// The bytes of one resource of a module, read front to back by a consumer
// (the image decoder) through the position.
#pragma once

#include "win32/modules.h"
#include "win32/resources.h"

class CResourceBytes {
 public:
  CResourceBytes(HMODULE module, LPCWSTR id, LPCWSTR type);
  bool IsValid() const { return m_data != nullptr; }

  DWORD m_position = 0;
  DWORD m_size = 0;
  const BYTE* m_data = nullptr;
  HGLOBAL m_loaded = nullptr;
  HRSRC m_found = nullptr;
};
