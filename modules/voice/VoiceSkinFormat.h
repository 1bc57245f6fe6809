// The byte records of a voice skin file and the rules that need no screen:
// the records read with their sizes checked, the button rectangles of each
// format version and the check that refuses a damaged skin.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "win32/types.h"
#include "win32/windef.h"

inline constexpr WCHAR kVoiceSkinIdentity[] = u"Velmor eDRO GSM/GPRS Voice Skin";
inline constexpr WCHAR kVoiceSkinVersionType[] = u"VERS";
inline constexpr WCHAR kVoiceSkinLineType[] = u"LINE";
inline constexpr WCHAR kVoiceSkinButtonType[] = u"BUTN";
inline constexpr WCHAR kVoiceSkinPngType[] = u"PNG";
inline constexpr WCHAR kDefaultVoiceSkinPath[] = u"\\Velmor Disk\\Voice Skins\\Grey.vsk";
inline constexpr int kVoiceSkinButtons = 20;
inline constexpr int kVoiceSkinLines = 2;

// Format versions: 256 a bitmap background; 257 a PNG one; 258 a PNG one
// with face pictures and buttons the size of their masks.
inline constexpr int16_t kVoiceSkinBitmap = 256;
inline constexpr int16_t kVoiceSkinPng = 257;
inline constexpr int16_t kVoiceSkinFaces = 258;
bool IsKnownVoiceSkinVersion(int version);

// Display line: box width and height, left, baseline, size in points,
// face string id, style bits, red, green, blue.
struct VoiceSkinLineRecord {
  enum Field { cWidth, cHeight, cX, cY, cSize, cFace, cStyle, cRed, cGreen, cBlue, cFieldCount };
  std::array<int16_t, cFieldCount> words{};
  int16_t operator[](Field field) const { return words[field]; }
  // x, y - height, x + width, y.
  RECT Box() const;
};

// The five words of a button record that are read; their meaning depends on
// the version.
struct VoiceSkinButtonRecord {
  static constexpr int kWords = 5;
  std::array<int16_t, kWords> words{};
};

// One button of the skin as the view uses it.
struct VoiceSkinButton {
  RECT rect{};
  UINT maskId = 0;
  UINT releasedFaceId = 0;
  UINT pressedFaceId = 0;
};

// A record shorter than its fixed size is refused rather than read past the
// end of its resource; longer records keep their leading words.
std::optional<int16_t> ParseVoiceSkinVersion(const void* data, DWORD size);
std::optional<VoiceSkinLineRecord> ParseVoiceSkinLine(const void* data, DWORD size);
std::optional<VoiceSkinButtonRecord> ParseVoiceSkinButton(const void* data, DWORD size);

// The button of a record. Versions 256 and 257 hold the rectangle's size;
// 258 takes it from the mask (`maskSize`, absent when the mask id is 0 or
// the bitmap is missing: a zero-size rectangle at the corner).
VoiceSkinButton MakeVoiceSkinButton(int version, const VoiceSkinButtonRecord& record,
                                    std::optional<SIZE> maskSize);

// A button must lie within the background picture; a skin with a button
// outside it is damaged.
bool IsButtonPlaced(const VoiceSkinButton& button, SIZE background);
