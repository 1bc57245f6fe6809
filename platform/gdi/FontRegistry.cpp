// Maps logical-font records onto realised faces and keeps them for the process.
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "FixedTestFace.h"
#include "FontFace.h"
#include "FreeTypeFace.h"

namespace hdk::gdi {
namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu/";

bool sameFaceName(const WCHAR* a, const char16_t* b) {
  auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
  size_t i = 0;
  for (; i < LF_FACESIZE && a[i] && b[i]; ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return (i == LF_FACESIZE || a[i] == 0) && b[i] == 0;
}

std::string dejaVuFile(bool bold, bool italic) {
  if (bold && italic) return "DejaVuSans-BoldOblique.ttf";
  if (bold) return "DejaVuSans-Bold.ttf";
  if (italic) return "DejaVuSans-Oblique.ttf";
  return "DejaVuSans.ttf";
}

using Key = std::tuple<bool, LONG, bool, bool>;  // fixed, height, bold, italic

}  // namespace

std::shared_ptr<FontFace> realizeFont(const LOGFONTW& lf) {
  static std::mutex mutex;
  static auto* faces = new std::map<Key, std::shared_ptr<FontFace>>;
  const bool fixed = sameFaceName(lf.lfFaceName, kFixedTestFaceName);
  const bool bold = lf.lfWeight >= 600;
  const bool italic = lf.lfItalic != 0;
  Key key{fixed, lf.lfHeight, bold, italic};
  std::lock_guard lock(mutex);
  auto it = faces->find(key);
  if (it != faces->end()) return it->second;

  std::shared_ptr<FontFace> face;
  if (!fixed) {
    // Oblique DejaVu files come with the extra font package; without them the
    // upright face is slanted by hand.
    std::string path = kFontDirectory + dejaVuFile(bold, italic);
    bool slant = false;
    if (italic && !std::filesystem::exists(path)) {
      path = kFontDirectory + dejaVuFile(bold, false);
      slant = true;
    }
    face = FreeTypeFace::open(path, lf.lfHeight, lf.lfWeight, italic, slant);
    if (!face) std::fprintf(stderr, "gdi: cannot open font %s; using the fixed test face\n", path.c_str());
  }
  if (!face) {
    LONG h = lf.lfHeight == 0 ? 12 : (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    face = std::make_shared<FixedTestFace>(static_cast<int>(h), lf.lfWeight, italic);
  }
  faces->emplace(key, face);
  return face;
}

}  // namespace hdk::gdi
