#include "FileChecks.h"

#include <algorithm>
#include <array>

#include "hdk/Dib.h"
#include "hdk/IconDirectory.h"

namespace hdk::rescomp {
namespace {

constexpr size_t kBitmapFileHeaderSize = 14;
constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string checkDib(const uint8_t* data, size_t size) {
  dib::Layout layout;
  std::string why = dib::parseHeader(data, size, layout);
  if (!why.empty()) return why;
  if (layout.compression == 0 && layout.headerBytes + layout.imageBytes() > size) return "pixels cut short";
  return {};
}

bool isPng(const std::vector<uint8_t>& bytes) {
  return bytes.size() > kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

}  // namespace

std::string prepareFileResource(const ResourceKey& type, std::vector<uint8_t>& bytes) {
  if (type == ResourceKey::fromNumber(kResourceTypeBitmap)) {
    if (bytes.size() < kBitmapFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return "not a bitmap";
    bytes.erase(bytes.begin(), bytes.begin() + kBitmapFileHeaderSize);
    std::string why = checkDib(bytes.data(), bytes.size());
    return why.empty() ? why : "not a sound bitmap: " + why;
  }
  if (type == ResourceKey::fromNumber(kResourceTypeGroupIcon)) {
    std::string why;
    auto entries = parseIconDirectory(bytes, &why);
    if (!entries) return "not a sound icon file: " + why;
    return {};
  }
  if (type == ResourceKey::fromName(u"PNG") && !isPng(bytes)) return "not a PNG file";
  return {};
}

}  // namespace hdk::rescomp
