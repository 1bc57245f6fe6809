// The handheld's fixed display values: one table of system colours, metrics
// and device capabilities (SystemTable.cpp documents every value).
#pragma once

#include "win32/gdi.h"

namespace hdk::gdi {

constexpr int kSysColorCount = COLOR_STATICTEXT + 1;
constexpr int kScreenDpi = 96;
constexpr int kScreenBitsPerPixel = 32;
constexpr int kCaptionHeight = 26;
constexpr int kMenuBarHeight = 26;

// Index with SYS_COLOR_INDEX_FLAG removed; black for an unknown index.
COLORREF sysColor(int index);
// The stock system font: "Tahoma", 12 pixels, normal weight.
LOGFONTW systemFontRecord();

}  // namespace hdk::gdi
