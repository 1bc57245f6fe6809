// Writes a PNG of the screen of the handheld named by HALCYON_DEVICE, or of
// one window's surface.
//   screenshot <out.png>                  the whole screen, as the shell shows it
//   screenshot <surface name> <out.png>   one window ("window-<handle in hex>")
#include <cstdio>

#include "hdk/HandheldScreen.h"
#include "hdk/PngFile.h"
#include "hdk/SurfaceFile.h"

int main(int argc, char** argv) {
  if (argc == 2) {
    if (!hdk::HandheldScreen::writePng(argv[1])) {
      std::fprintf(stderr, "screenshot: cannot write %s\n", argv[1]);
      return 1;
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshot [<surface name>] <out.png>\n");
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
