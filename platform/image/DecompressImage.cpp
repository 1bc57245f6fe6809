// The decompression entry: gathers the image through the caller's callback,
// decodes PNG or BMP, and hands back a bitmap.
#include <vector>

#include "BmpDecoder.h"
#include "PngDecoder.h"
#include "hdk/GdiAccess.h"
#include "win32/imgdecmp.h"

namespace {

// No picture of the handheld comes near this; a callback that never ends
// must not fill the memory.
constexpr size_t kMaxImageBytes = 64 * 1024 * 1024;
constexpr DWORD kOwnChunk = 4096;

bool readAll(DecompressImageInfo& info, std::vector<uint8_t>& out) {
  std::vector<uint8_t> own;
  LPBYTE buffer = info.pbBuffer;
  DWORD chunk = info.dwBufferMax;
  if (!buffer || chunk == 0) {
    own.resize(kOwnChunk);
    buffer = own.data();
    chunk = kOwnChunk;
  }
  while (true) {
    DWORD got = info.pfnGetData(reinterpret_cast<LPSTR>(buffer), chunk, info.lParam);
    if (got == 0) return true;
    if (got > chunk || out.size() + got > kMaxImageBytes) return false;
    info.dwBufferCurrent = got;
    out.insert(out.end(), buffer, buffer + got);
  }
}

}  // namespace

HRESULT DecompressImageIndirect(DecompressImageInfo* info) {
  if (!info || (info->dwSize != sizeof(DecompressImageInfo) && info->dwSize != kDecompressImageInfoHandheldSize) ||
      !info->phBM || !info->pfnGetData) {
    return E_INVALIDARG;
  }
  *info->phBM = nullptr;
  if ((info->ppImageRender && *info->ppImageRender) || info->iScale != 100 ||
      info->crTransparentOverride != CLR_INVALID) {
    return E_NOTIMPL;
  }
  std::vector<uint8_t> bytes;
  if (!readAll(*info, bytes)) return E_OUTOFMEMORY;

  hdk::image::DecodedImage image;
  hdk::image::SizeLimit limit{info->iMaxWidth, info->iMaxHeight};
  std::string why = "unknown image format";
  if (hdk::image::looksLikePng(bytes.data(), bytes.size())) {
    why = hdk::image::decodePng(bytes.data(), bytes.size(), limit, image);
  } else if (hdk::image::looksLikeBmp(bytes.data(), bytes.size())) {
    why = hdk::image::decodeBmp(bytes.data(), bytes.size(), limit, image);
  }
  if (!why.empty()) return E_FAIL;

  int depth = info->iBitDepth != 0 ? info->iBitDepth : GetDeviceCaps(info->hdc, BITSPIXEL);
  HBITMAP bitmap = hdk::gdi::createBitmapFromPixels(image.width, image.height, image.pixels.data(), depth == 1);
  if (!bitmap) return E_OUTOFMEMORY;
  *info->phBM = bitmap;
  if (info->pfnImageProgress) info->pfnImageProgress(nullptr, TRUE, info->lParam);
  return S_OK;
}
