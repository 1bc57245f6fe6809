#include "FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace hdk::gdi {
namespace {

std::mutex& libraryMutex() {
  static std::mutex m;
  return m;
}

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

// A font file in memory, mapped once for every size and weight opened from
// it: each face of its own mapping would count the same pages again in the
// process's resident memory.
struct MappedFile {
  const FT_Byte* bytes = nullptr;
  FT_Long size = 0;
};

// Under libraryMutex(). Faces live as long as the process, and so do their
// files; a file that cannot be mapped answers an empty one.
MappedFile mappedFile(const std::string& path) {
  static auto* files = new std::map<std::string, MappedFile>;
  auto it = files->find(path);
  if (it != files->end()) return it->second;
  MappedFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    void* bytes = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes != MAP_FAILED) file = {static_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(info.st_size)};
  }
  ::close(fd);
  if (file.bytes) files->emplace(path, file);
  return file;
}

int scaleUp(long units, int px, int upem) {
  return static_cast<int>(std::ceil(static_cast<double>(units) * px / upem - 1e-9));
}

}  // namespace

int emPixels(LONG lfHeight, int unitsPerEm, int cellUnits) {
  if (lfHeight == 0) return 12;
  if (lfHeight < 0) return -lfHeight;
  // A positive height names the cell (ascent + descent), not the em square.
  int px = static_cast<int>(std::lround(static_cast<double>(lfHeight) * unitsPerEm / cellUnits));
  return std::max(px, 1);
}

std::unique_ptr<FreeTypeFace> FreeTypeFace::open(const std::string& path, LONG lfHeight, LONG weight, bool italic,
                                                 bool slantByHand) {
  std::lock_guard lock(libraryMutex());
  FT_Library lib = library();
  if (!lib) return nullptr;
  const MappedFile file = mappedFile(path);
  if (!file.bytes) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, file.bytes, file.size, 0, &face) != 0) return nullptr;
  std::unique_ptr<FreeTypeFace> f(new FreeTypeFace);
  f->face_ = face;

  int upem = face->units_per_EM;
  long winAscent = face->ascender;
  long winDescent = -face->descender;
  long lineGap = 0;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (os2 && os2->version != 0xFFFF) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  if (hhea) {
    lineGap = std::max<long>(0, hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender)));
  }
  int px = emPixels(lfHeight, upem, static_cast<int>(winAscent + winDescent));
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
  if (slantByHand) {
    FT_Matrix shear{0x10000, 0x366A, 0, 0x10000};  // about 12 degrees, as oblique faces lean
    FT_Set_Transform(face, &shear, nullptr);
  }

  TEXTMETRICW& m = f->metrics_;
  m.tmAscent = scaleUp(winAscent, px, upem);
  m.tmDescent = scaleUp(winDescent, px, upem);
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmInternalLeading = std::max(0, static_cast<int>(m.tmHeight) - px);
  m.tmExternalLeading = static_cast<LONG>(std::lround(static_cast<double>(lineGap) * px / upem));
  m.tmAveCharWidth = os2 ? std::max(1, static_cast<int>(std::lround(static_cast<double>(os2->xAvgCharWidth) * px / upem)))
                         : px / 2;
  m.tmMaxCharWidth = scaleUp(face->bbox.xMax - face->bbox.xMin, px, upem);
  m.tmWeight = weight == 0 ? FW_NORMAL : weight;
  m.tmDigitizedAspectX = 96;
  m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFFFC;
  m.tmDefaultChar = 0x1F;
  m.tmBreakChar = 0x20;
  m.tmItalic = italic ? 1 : 0;
  m.tmPitchAndFamily = FF_SWISS | 0x06;  // variable pitch, TrueType
  m.tmCharSet = DEFAULT_CHARSET;
  return f;
}

FreeTypeFace::~FreeTypeFace() {
  std::lock_guard lock(libraryMutex());
  FT_Done_Face(static_cast<FT_Face>(face_));
}

const FreeTypeFace::Cached& FreeTypeFace::load(char16_t c) {
  auto it = cache_.find(c);
  if (it != cache_.end()) return it->second;
  Cached entry;
  auto face = static_cast<FT_Face>(face_);
  // Surrogate halves have no glyph of their own: they show the missing-glyph box.
  FT_UInt index = (c >= 0xD800 && c <= 0xDFFF) ? 0 : FT_Get_Char_Index(face, c);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0 &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot slot = face->glyph;
    entry.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    entry.image.left = slot->bitmap_left;
    entry.image.top = slot->bitmap_top;
    entry.image.width = static_cast<int>(bm.width);
    entry.image.height = static_cast<int>(bm.rows);
    entry.image.coverage.resize(static_cast<size_t>(bm.width) * bm.rows);
    for (unsigned y = 0; y < bm.rows; ++y) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      std::copy(src, src + bm.width, entry.image.coverage.begin() + static_cast<ptrdiff_t>(y) * bm.width);
    }
  }
  return cache_.emplace(c, std::move(entry)).first->second;
}

int FreeTypeFace::advance(char16_t c) {
  std::lock_guard lock(mutex_);
  return load(c).advance;
}

const GlyphImage& FreeTypeFace::glyph(char16_t c) {
  std::lock_guard lock(mutex_);
  return load(c).image;
}

}  // namespace hdk::gdi
