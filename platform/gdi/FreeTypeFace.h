// An outline font file drawn by FreeType at one pixel size. Metrics follow the
// handheld's convention: ascent and descent from the font's Windows ascent and
// descent, height their sum, internal leading what exceeds the em square.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "FontFace.h"

namespace hdk::gdi {

class FreeTypeFace : public FontFace {
 public:
  // Null when the file cannot be opened as a font.
  static std::unique_ptr<FreeTypeFace> open(const std::string& path, LONG lfHeight, LONG weight, bool italic,
                                            bool slantByHand);
  ~FreeTypeFace() override;

  TEXTMETRICW metrics() const override { return metrics_; }
  int advance(char16_t c) override;
  const GlyphImage& glyph(char16_t c) override;

 private:
  struct Cached {
    int advance = 0;
    GlyphImage image;
  };
  FreeTypeFace() = default;
  const Cached& load(char16_t c);

  void* face_ = nullptr;  // FT_Face
  TEXTMETRICW metrics_{};
  std::mutex mutex_;
  std::map<char16_t, Cached> cache_;
};

}  // namespace hdk::gdi
