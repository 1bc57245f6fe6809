// The handheld's display, as the programs see it:
//
//   screen                 240 x 320 pixels, 32 bits per pixel, 96 dots per inch (a
//                          desktop's is its own size, hdk/ScreenSize.h, without a menu bar)
//   title bar (caption)    26 pixels high, at the top of the screen
//   menu bar               26 pixels high, at the bottom of the screen
//   full-screen client     240 x 268 (screen less title bar and menu bar)
//   scroll bars            13 pixels wide (vertical) and high (horizontal)
//   borders                1 pixel; edges 2; dialog frames 3
//   icons                  32 x 32, small icons 16 x 16
//   double-tap area        4 x 4 pixels
//   system font            "Tahoma", height -12, weight 400 (drawn with DejaVu Sans)
//
//   system colours (index: red, green, blue)
//    0 scroll bar          192 192 192     14 highlight text       255 255 255
//    1 background          255 255 255     15 button face          192 192 192
//    2 active caption        0  32 156     16 button shadow        128 128 128
//    3 inactive caption    128 128 128     17 grey text            128 128 128
//    4 menu                255 255 255     18 button text            0   0   0
//    5 window              255 255 255     19 inactive cap. text   192 192 192
//    6 window frame          0   0   0     20 button highlight     255 255 255
//    7 menu text             0   0   0     21 3-D dark shadow        0   0   0
//    8 window text           0   0   0     22 3-D light            224 224 224
//    9 caption text        255 255 255     23 tooltip text           0   0   0
//   10 active border       192 192 192     24 tooltip background   255 255 225
//   11 inactive border     192 192 192     25 static background    255 255 255
//   12 application space   128 128 128     26 static text            0   0   0
//   13 highlight             0  32 156
#include "SystemTable.h"

#include <algorithm>

#include "Handles.h"
#include "hdk/ScreenSize.h"
#include "win32/errors.h"

namespace hdk::gdi {
namespace {

constexpr COLORREF kSysColors[kSysColorCount] = {
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 32, 156),    RGB(128, 128, 128), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 32, 156),    RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(224, 224, 224), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(255, 255, 255), RGB(0, 0, 0),
};

int sysColorIndex(int index) { return index & ~SYS_COLOR_INDEX_FLAG; }

}  // namespace

COLORREF sysColor(int index) {
  index = sysColorIndex(index);
  if (index < 0 || index >= kSysColorCount) return 0;
  return kSysColors[index];
}

LOGFONTW systemFontRecord() {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const char16_t face[] = u"Tahoma";
  std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  return lf;
}

}  // namespace hdk::gdi

DWORD GetSysColor(int index) { return hdk::gdi::sysColor(index); }

HBRUSH GetSysColorBrush(int index) {
  return static_cast<HBRUSH>(hdk::gdi::sysColorBrushHandle(index & ~SYS_COLOR_INDEX_FLAG));
}

int GetSystemMetrics(int index) {
  using namespace hdk::gdi;
  switch (index) {
    case SM_CXSCREEN: return hdk::screenSize().width;
    case SM_CYSCREEN: return hdk::screenSize().height;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 13;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CYMENU: return kMenuBarHeight;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXFULLSCREEN: return hdk::screenSize().width;
    case SM_CYFULLSCREEN: return hdk::screenSize().height - kCaptionHeight - (hdk::screenSize().desktop ? 0 : kMenuBarHeight);
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}
