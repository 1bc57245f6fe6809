// Writes a PNG of one window's surface of the handheld named by HALCYON_DEVICE.
//   screenshot <surface name> <out.png>
// (The whole screen needs the window manager's z-order and is taken by the shell.)
#include <cstdio>

#include "hdk/PngFile.h"
#include "hdk/SurfaceFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshot <surface name> <out.png>\n");
    return 2;
  }
  auto surface = hdk::SurfaceFile::open(argv[1]);
  if (!surface) {
    std::fprintf(stderr, "screenshot: no surface \"%s\" in this handheld\n", argv[1]);
    return 1;
  }
  if (!hdk::image::writePng(argv[2], surface->width(), surface->height(), surface->pixels())) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
