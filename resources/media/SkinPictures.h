// Pictures of the skins the jacket carries, drawn by the build's skin tools
// from flat shapes: an RGB raster with rounded shapes, a small block font
// for key labels, and writers for the bitmap and PNG files that the skins'
// resource scripts name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hdk::media {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width, height;
  std::vector<Rgb> pixels;
  Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Inside a w x h rectangle with rounded corners of radius r.
bool insideRounded(int x, int y, int w, int h, int r);
// Step `step` of `steps` from a to b.
int mix(int a, int b, int step, int steps);
Rgb mixRgb(const Rgb& a, const Rgb& b, int step, int steps);

// Draws `text` (digits, "*", "#", "+", "-", "<", ">" and capitals) centred
// on the point, each block of the 5 x 7 glyphs `scale` pixels wide.
void drawLabel(Image& image, int centreX, int centreY, const std::string& text, int scale, Rgb colour);

// A 24-bit bitmap file.
bool writeBmp(const std::filesystem::path& path, const Image& image);
// A 1-bit bitmap file: white pixels set, every other pixel clear.
bool writeMonoBmp(const std::filesystem::path& path, const Image& image);
bool writePng(const std::filesystem::path& path, const Image& image);

}  // namespace hdk::media
