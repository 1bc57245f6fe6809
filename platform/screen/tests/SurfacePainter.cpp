// A second process of the handheld for the screen tests: makes a window
// surface of the given name and size, fills it with a colour, writes a text on
// it and marks it painted.
//   surface_painter <name> <width> <height> <rrggbb>
#include <cstdlib>
#include <string>

#include "hdk/SurfaceFile.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  auto surface = hdk::SurfaceFile::create(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
  if (!surface) return 1;
  unsigned long rgb = std::strtoul(argv[4], nullptr, 16);
  HDC dc = surface->createDC();
  HBRUSH brush = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  RECT all{0, 0, surface->width(), surface->height()};
  FillRect(dc, &all, brush);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, u"Window", -1, &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  DeleteDC(dc);
  DeleteObject(brush);
  surface->markPainted();
  return 0;
}
