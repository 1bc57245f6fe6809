// Feeds bytes to the decompression entry through its read callback.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "win32/imgdecmp.h"

struct ImageSource {
  std::vector<uint8_t> bytes;
  size_t position = 0;

  static DWORD read(LPSTR buffer, DWORD size, LPARAM param) {
    auto* self = reinterpret_cast<ImageSource*>(param);
    size_t n = std::min<size_t>(size, self->bytes.size() - self->position);
    if (n > 0) std::memcpy(buffer, self->bytes.data() + self->position, n);
    self->position += n;
    return static_cast<DWORD>(n);
  }

  // The record as the image class fills it: 1024-byte work buffer, scale 100,
  // 10000 x 10000 at most, no transparent colour.
  HRESULT decode(HBITMAP* out, int depth = 32) {
    BYTE work[1024] = {};
    DecompressImageInfo info{};
    info.dwSize = kDecompressImageInfoHandheldSize;
    info.pbBuffer = work;
    info.dwBufferMax = sizeof work;
    info.phBM = out;
    info.iBitDepth = depth;
    info.lParam = reinterpret_cast<LPARAM>(this);
    info.iScale = 100;
    info.iMaxWidth = 10000;
    info.iMaxHeight = 10000;
    info.pfnGetData = &ImageSource::read;
    info.crTransparentOverride = CLR_INVALID;
    position = 0;
    return DecompressImageIndirect(&info);
  }
};
