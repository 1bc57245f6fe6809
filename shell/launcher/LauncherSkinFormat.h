// The byte records of a launcher skin file and the rules that need no
// screen: record reading with its size checks, the language-dependent text
// ids and the computed pressed colour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "win32/types.h"
#include "win32/windef.h"

inline constexpr WCHAR kLauncherSkinIdentity[] = u"Velmor eDRO GSM/GPRS Launcher Skin";
inline constexpr WCHAR kLauncherSkinVersionType[] = u"VERS";
inline constexpr WCHAR kLauncherSkinButtonType[] = u"BUTN";
inline constexpr WCHAR kLauncherSkinPngType[] = u"PNG";
inline constexpr int kLauncherSkinButtons = 7;
// Format versions: 256 a bitmap background, 257 a PNG one; 258 and later are
// not understood.
inline constexpr int16_t kSkinFormatBitmap = 256;
inline constexpr int16_t kSkinFormatPng = 257;
inline constexpr int16_t kSkinFormatFirstUnknown = 258;

struct LauncherSkinVersion {
  int16_t format = 0;
  int16_t second = 0;
};

// The fifteen little-endian words of a "BUTN" record.
struct LauncherButtonRecord {
  enum Field {
    cMask, cX, cY, cCaption, cFaceName, cFontHeight, cFontStyle, cTextX, cTextY,
    cRed, cGreen, cBlue, cOverlay, cPressed, cProgram, cFieldCount
  };
  std::array<int16_t, cFieldCount> words{};
  int16_t operator[](Field field) const { return words[field]; }
};

// A record shorter than its fixed size is refused rather than read past the
// end of its resource; longer records keep their leading words.
std::optional<LauncherSkinVersion> ParseSkinVersion(const void* data, DWORD size);
std::optional<LauncherButtonRecord> ParseButtonRecord(const void* data, DWORD size);

// The string id of a language-dependent text: base + language for the five
// languages a skin carries; any other language reads the base text, so that
// it never lands on the texts of the next id.
UINT SkinTextId(UINT baseId, int language);

// The pressed look of one colour: halved when bright (max + min > 65),
// else lifted by 32.
COLORREF PressedColour(COLORREF colour);
