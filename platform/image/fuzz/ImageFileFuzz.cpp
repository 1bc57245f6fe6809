// A picture file (BMP or PNG, or one picture of an icon) as a program, a skin
// or a message brings it.
// Oracles: a decoder takes it or says why not; a picture it takes has a
// positive size within the limit asked and one pixel for each place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BmpDecoder.h"
#include "IconImage.h"
#include "PngDecoder.h"

namespace {

void check(const std::string& refusal, const hdk::image::DecodedImage& image, const hdk::image::SizeLimit& limit) {
  if (!refusal.empty()) return;
  if (image.width <= 0 || image.height <= 0) std::abort();
  if (limit.maxWidth && image.width > limit.maxWidth) std::abort();
  if (limit.maxHeight && image.height > limit.maxHeight) std::abort();
  if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Beyond a screen's worth a picture is refused before it is allocated.
  const hdk::image::SizeLimit limit{1024, 1024};
  hdk::image::DecodedImage bmp;
  check(hdk::image::decodeBmp(data, size, limit, bmp), bmp, limit);
  hdk::image::DecodedImage png;
  check(hdk::image::decodePng(data, size, limit, png), png, limit);
  hdk::image::IconImage icon;
  if (hdk::image::decodeIconImage(data, size, icon).empty()) {
    const size_t places = static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != places || icon.opaque.size() != places) std::abort();
  }
  return 0;
}
