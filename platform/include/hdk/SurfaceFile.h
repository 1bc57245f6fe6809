// The pixels of one top-level window, in a file of the handheld's directory
// ("surfaces/<name>.surface") that the window's process draws into and the
// shell's compositor reads, both through a shared memory mapping.
//
// File layout (little-endian, 32-byte header, then the pixels):
//   0  "HDSF"            magic
//   4  u32 version       1
//   8  u32 width         pixels
//  12  u32 height        pixels
//  16  u32 stride        pixels per row (= width)
//  20  u32 frame         raised by the drawing side after each finished paint
//  24  8 bytes reserved  zero
//  32  width * height 32-bit pixels 0x00RRGGBB, top row first
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "win32/gdi.h"

namespace hdk {

class SurfaceFile {
 public:
  // Creates (or replaces) the surface of that name, white. Null on failure.
  static std::unique_ptr<SurfaceFile> create(const std::string& name, int width, int height);
  // Maps an existing surface; null when it is missing or its header does not
  // match the file (a half-written or foreign file).
  static std::unique_ptr<SurfaceFile> open(const std::string& name);
  static bool remove(const std::string& name);
  // The name of a top-level window's surface: "window-<handle in hex>".
  static std::string nameOfWindow(uint32_t handle);
  ~SurfaceFile();
  SurfaceFile(const SurfaceFile&) = delete;
  SurfaceFile& operator=(const SurfaceFile&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* pixels() { return pixels_; }
  const uint32_t* pixels() const { return pixels_; }
  uint32_t frame() const;
  // Counts a paint and wakes whoever waits for the surface's next one.
  void markPainted();
  // The frame counter's word in the shared file: a display sleeps on it (a
  // futex shared between processes) until markPainted moves it.
  const uint32_t* frameWord() const;
  // A device context drawing into the surface, labelled with its name for the
  // draw log. Release with DeleteDC before the surface goes.
  HDC createDC() const;
  const std::string& name() const { return name_; }

 private:
  SurfaceFile() = default;
  std::string name_;
  void* mapping_ = nullptr;
  size_t mappedBytes_ = 0;
  int width_ = 0;
  int height_ = 0;
  uint32_t* pixels_ = nullptr;
};

}  // namespace hdk
