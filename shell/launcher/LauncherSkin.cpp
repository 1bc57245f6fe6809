/*
 * Turns a resource-only library into a skin that can be drawn, hit-tested and asked to start
 * programs. LoadLauncherSkin opens the library and hands it to a CLauncherSkin, whose Load checks
 * the identity and version before it reads the background and each button. Overlay and pressed
 * pictures are not kept but loaded from the library at each drawing, so the library stays open as
 * long as the skin lives. The mask of a button gives it its size, limits its overlay and marks the
 * pixels of its pressed look.
 */
#include "LauncherSkin.h"

#include <utility>

#include "CImageBitmap.h"
#include "Language.h"
#include "win32/files.h"
#include "win32/modules.h"
#include "win32/paint.h"
#include "win32/resources.h"
#include "win32/shellapi.h"
#include "win32/shellfolders.h"
#include "win32/strings.h"
#include "win32/user.h"

namespace {

constexpr UINT kIdentityId = 1;
constexpr UINT kTitleId = 2;
// The same number as the identity text, but resource ids count separately for each type, so the
// two do not clash.
constexpr UINT kBackgroundId = 1;
constexpr int kDefaultFontHeight = 10;
constexpr WCHAR kDefaultFace[] = u"Tahoma";
// Foreground copied where the mask is set, the destination kept elsewhere.
constexpr DWORD kThroughMask = 0xAACC0020u;
constexpr int kFewColourBits = 5;

// Gives an empty text for a missing string, so callers cannot tell it from an empty one. Texts
// longer than 511 characters are cut, as the buffer also holds the zero.
std::u16string loadString(HMODULE module, UINT id) {
  WCHAR text[512];
  const int length = LoadStringW(module, id, text, static_cast<int>(std::size(text)));
  return length > 0 ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
}

std::u16string languageText(HMODULE module, UINT baseId, int language) {
  const UINT id = SkinTextId(baseId, language);
  std::u16string text = loadString(module, id);
  // A skin need not carry each language: with base id 10 and language 2, string 12 is tried first
  // and then string 10. When the id is already the base id, a second try would find nothing new.
  if (text.empty() && id != baseId) text = loadString(module, baseId);
  return text;
}

// The bytes of a resource, or an empty view when it is missing.
std::pair<const void*, DWORD> resourceBytes(HMODULE module, UINT id, LPCWSTR type) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!found) return {nullptr, 0};
  HGLOBAL loaded = LoadResource(module, found);
  // A resource that is found but cannot be loaded gives null with its size. CLauncherButton::Load
  // uses this to tell damage from a missing button, which gives null and 0.
  return {loaded ? LockResource(loaded) : nullptr, SizeofResource(module, found)};
}

SIZE bitmapSize(HBITMAP bitmap) {
  // Zeroed first, so a handle that GetObjectW rejects counts as 0 by 0.
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

// Masks are drawn through as monochrome bitmaps; a colour mask counts its
// white pixels as set.
HBITMAP monochromeMask(HBITMAP mask) {
  // Takes over the bitmap passed in: a one-bit mask comes back as it is, any other is deleted and
  // replaced by a new bitmap, so the caller owns just the returned handle.
  BITMAP info{};
  GetObjectW(mask, sizeof(info), &info);
  if (info.bmBitsPixel == 1) return mask;
  HBITMAP mono = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, mask);
  HGDIOBJ oldTo = SelectObject(to, mono);
  for (int y = 0; y < info.bmHeight; ++y) {
    for (int x = 0; x < info.bmWidth; ++x) {
      // Only pure white is set; RGB(254, 255, 255) already counts as clear.
      const bool set = (GetPixel(from, x, y) & 0xFFFFFF) == 0xFFFFFF;
      SetPixel(to, x, y, set ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
  }
  // The bitmaps must leave their DCs first: one that is still selected cannot be deleted.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(mask);
  return mono;
}

// The background picture decoded by the kit's image class; the skin keeps
// its own copy of it.
HBITMAP decodeBackground(HMODULE library, UINT id, LPCWSTR type) {
  CImageBitmap image;
  HDC screen = GetDC(nullptr);
  const bool loaded = image.LoadFromResource(screen, MAKEINTRESOURCEW(id), type, library);
  ReleaseDC(nullptr, screen);
  return loaded ? image.CopyBitmap() : nullptr;
}

// Opened as data, the library gives its resources without any of its code being run.
HMODULE loadSkinLibrary(LPCWSTR path) { return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE); }

// Blits `bitmap` at the point through a memory DC.
void blitBitmap(HDC dc, int x, int y, HBITMAP bitmap, DWORD rop) {
  const SIZE size = bitmapSize(bitmap);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, rop);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace

CLauncherButton::~CLauncherButton() {
  if (mask) DeleteObject(mask);
  if (font) DeleteObject(font);
}

// Leaves number at 0 and returns true when the skin lacks this button; the drawing and hit-testing
// methods skip such a button. A record that is present but too short gives false, which makes the
// entire skin fail.
bool CLauncherButton::Load(HMODULE skin, int buttonNumber, int language) {
  const auto [data, size] = resourceBytes(skin, static_cast<UINT>(buttonNumber), kLauncherSkinButtonType);
  if (!data && size == 0) return true;  // no such button
  const std::optional<LauncherButtonRecord> record = ParseButtonRecord(data, size);
  if (!record) return false;
  using F = LauncherButtonRecord;
  const auto& r = *record;
  number = buttonNumber;
  if (r[F::cMask] != 0) {
    if (HBITMAP loaded = LoadBitmapW(skin, MAKEINTRESOURCEW(r[F::cMask]))) {
      mask = monochromeMask(loaded);
      const SIZE extent = bitmapSize(mask);
      // The record holds only the corner, and the extent comes from the mask: a mask of 40 by 20
      // at (10, 30) gives the rectangle (10, 30, 50, 50). Without a mask the rectangle stays
      // empty, so HitTest cannot find the button.
      rect = RECT{r[F::cX], r[F::cY], r[F::cX] + extent.cx, r[F::cY] + extent.cy};
    }
  }
  // Record words are signed. The cast keeps an id such as 0x9000 from being sign-extended to
  // 0xFFFF9000.
  caption = languageText(skin, static_cast<uint16_t>(r[F::cCaption]), language);
  std::u16string face = r[F::cFaceName] != 0 ? loadString(skin, static_cast<uint16_t>(r[F::cFaceName])) : u"";
  if (face.empty()) face = kDefaultFace;
  LOGFONTW logFont{};
  // The sign is kept, because GDI takes a positive height as that of the cell and a negative one
  // as that of the characters.
  logFont.lfHeight = r[F::cFontHeight] != 0 ? r[F::cFontHeight] : kDefaultFontHeight;
  // The style is a set of bits: 1 bold, 2 italic, 4 underlined, so 5 gives bold underlined text.
  logFont.lfWeight = (r[F::cFontStyle] & 1) ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = (r[F::cFontStyle] & 2) ? 1 : 0;
  logFont.lfUnderline = (r[F::cFontStyle] & 4) ? 1 : 0;
  logFont.lfQuality = CLEARTYPE_QUALITY;
  logFont.lfPitchAndFamily = 0x30;
  // The field holds 32 characters with the zero; a longer face name is cut to 31.
  lstrcpynW(logFont.lfFaceName, face.c_str(), static_cast<int>(std::size(logFont.lfFaceName)));
  font = CreateFontIndirectW(&logFont);
  textAt = POINT{r[F::cTextX], r[F::cTextY]};
  textColour = RGB(r[F::cRed] & 0xFF, r[F::cGreen] & 0xFF, r[F::cBlue] & 0xFF);
  overlayId = static_cast<uint16_t>(r[F::cOverlay]);
  pressedId = static_cast<uint16_t>(r[F::cPressed]);
  programButton = buttonNumber == 6 || buttonNumber == 7;
  if (programButton) {
    programPattern = languageText(skin, static_cast<uint16_t>(r[F::cProgram]), language);
    // An empty name stays empty: ".*" alone would match any program.
    enabled = !programPattern.empty();
    // A name without a dot matches any extension: "Calc" becomes "Calc.*", while "Calc.lnk" stays
    // as it is.
    if (enabled && programPattern.find(u'.') == std::u16string::npos) programPattern += u".*";
    // Only looks for the program, without starting it. The answer is kept until the skin is loaded
    // again, so a program installed later does not enable the button by itself.
    enabled = enabled && FindSkinProgram(programPattern, false);
  } else {
    enabled = true;
  }
  return true;
}

// Takes over the library handle: the destructor frees it, so the caller must not.
CLauncherSkin::CLauncherSkin(HMODULE library) : m_library(library) {}

CLauncherSkin::~CLauncherSkin() {
  if (m_background) DeleteObject(m_background);
  if (m_library) FreeLibrary(m_library);
}

bool CLauncherSkin::Load(int language) {
  if (!IsValidLauncherSkin(m_library)) return false;
  m_title = loadString(m_library, kTitleId);
  const auto [versionData, versionSize] = resourceBytes(m_library, 1, kLauncherSkinVersionType);
  // Safe to dereference: IsValidLauncherSkin has just parsed the same resource and would have
  // refused a short one.
  m_version = *ParseSkinVersion(versionData, versionSize);
  if (m_version.format == kSkinFormatPng) {
    m_background = decodeBackground(m_library, kBackgroundId, kLauncherSkinPngType);
  } else {
    m_background = LoadBitmapW(m_library, MAKEINTRESOURCEW(kBackgroundId));
  }
  if (!m_background) return false;
  for (int n = 1; n <= kLauncherSkinButtons; ++n) {
    // Buttons are numbered from 1, the array from 0.
    if (!m_buttons[n - 1].Load(m_library, n, language)) return false;
  }
  return true;
}

// The callers check that the button has a mask. The picture is laid from the top left corner of
// the button's rectangle and cut to the size of the mask; a missing picture draws nothing.
void CLauncherSkin::DrawThroughMask(HDC dc, const CLauncherButton& button, UINT bitmapId) const {
  HBITMAP picture = LoadBitmapW(m_library, MAKEINTRESOURCEW(bitmapId));
  if (!picture) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  MaskBlt(dc, button.rect.left, button.rect.top, button.rect.right - button.rect.left,
          button.rect.bottom - button.rect.top, memory, 0, 0, button.mask, 0, 0, kThroughMask);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}

void CLauncherSkin::Draw(HDC dc) const {
  if (m_background) blitBitmap(dc, 0, 0, m_background, SRCCOPY);
  for (const CLauncherButton& button : m_buttons) {
    if (button.number == 0 || button.caption.empty()) continue;
    HGDIOBJ oldFont = SelectObject(dc, button.font);
    SetTextColor(dc, button.textColour);
    SetBkMode(dc, TRANSPARENT);
    // The y of textAt is the baseline of the caption, not its top. The old alignment is put back,
    // as the DC belongs to the caller.
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
    ExtTextOutW(dc, button.textAt.x, button.textAt.y, 0, nullptr, button.caption.c_str(),
                static_cast<UINT>(button.caption.size()), nullptr);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    // Drawn after the caption, so the overlay covers the text wherever the mask is set.
    if (button.enabled && button.overlayId != 0 && button.mask) DrawThroughMask(dc, button, button.overlayId);
  }
}

// Tests the rectangles and not the masks, so clear corners of a mask also count. Where rectangles
// overlap, the lowest number wins; 0 means no button.
int CLauncherSkin::HitTest(POINT point) const {
  for (const CLauncherButton& button : m_buttons) {
    if (button.number != 0 && button.enabled && PtInRect(&button.rect, point)) return button.number;
  }
  return 0;
}

void CLauncherSkin::DrawPressed(HDC dc, int number) const {
  if (number < 1 || number > kLauncherSkinButtons || number == 5) return;
  const CLauncherButton& button = Button(number);
  if (button.number == 0 || !button.mask) return;
  if (button.pressedId != 0) {
    // Loaded once just to learn whether the picture exists, since DrawThroughMask returns silently
    // without it. If it is missing, the pressed look is computed below.
    if (HBITMAP probe = LoadBitmapW(m_library, MAKEINTRESOURCEW(button.pressedId))) {
      DeleteObject(probe);
      DrawThroughMask(dc, button, button.pressedId);
      return;
    }
  }
  // Displays of 1, 2 or 4 bits have too few colours for shading, so the area is inverted by an
  // exclusive or with the white pixels of the mask.
  if (GetDeviceCaps(dc, BITSPIXEL) < kFewColourBits) {
    blitBitmap(dc, button.rect.left, button.rect.top, button.mask, SRCINVERT);
    return;
  }
  HDC maskDc = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(maskDc, button.mask);
  for (int y = button.rect.top; y < button.rect.bottom; ++y) {
    for (int x = button.rect.left; x < button.rect.right; ++x) {
      if ((GetPixel(maskDc, x - button.rect.left, y - button.rect.top) & 0xFFFFFF) != 0xFFFFFF) continue;
      // Works on what the DC shows now, so the skin must already be drawn there in its normal
      // look. Mask pixels are read relative to the rectangle's corner, screen pixels at their own
      // place.
      SetPixel(dc, x, y, PressedColour(GetPixel(dc, x, y)));
    }
  }
  SelectObject(maskDc, old);
  DeleteDC(maskDc);
}

// Searches again by pattern instead of using a path found at load time, so it starts the file that
// matches now.
void CLauncherSkin::Execute(int number) const {
  if (number != 6 && number != 7) return;
  const CLauncherButton& button = Button(number);
  if (button.number != 0 && !button.programPattern.empty()) FindSkinProgram(button.programPattern, true);
}

bool IsValidLauncherSkin(HMODULE library) {
  if (!library) return false;
  if (loadString(library, kIdentityId) != kLauncherSkinIdentity) return false;
  const auto [data, size] = resourceBytes(library, 1, kLauncherSkinVersionType);
  const std::optional<LauncherSkinVersion> version = ParseSkinVersion(data, size);
  // Formats from kSkinFormatFirstUnknown on are refused, because Load would not know how to read
  // their background.
  return version && version->format < kSkinFormatFirstUnknown;
}

bool IsValidLauncherSkinFile(LPCWSTR path) {
  HMODULE library = loadSkinLibrary(path);
  const bool valid = IsValidLauncherSkin(library);
  if (library) FreeLibrary(library);
  return valid;
}

CLauncherSkin* LoadLauncherSkin(LPCWSTR path) {
  HMODULE library = loadSkinLibrary(path);
  if (!library) return nullptr;
  auto skin = std::make_unique<CLauncherSkin>(library);
  // On failure the unique_ptr destroys the skin, which also frees the library.
  if (!skin->Load(GetLanguageIndex())) return nullptr;
  return skin.release();
}

LauncherSkinVersion GetLauncherSkinVersion(LPCWSTR path) {
  HMODULE library = loadSkinLibrary(path);
  if (!library) return {};
  LauncherSkinVersion version{kSkinFormatBitmap, kSkinFormatBitmap};
  const auto [data, size] = resourceBytes(library, 1, kLauncherSkinVersionType);
  // A missing version resource keeps the bitmap format set above. One that exists but is shorter
  // than 4 bytes gives the default version instead.
  if (data || size) version = ParseSkinVersion(data, size).value_or(LauncherSkinVersion{});
  FreeLibrary(library);
  return version;
}

std::u16string GetLauncherSkinTitle(HMODULE library, int language) {
  if (!library) return {};
  return languageText(library, kTitleId, language);
}

bool FindSkinProgram(const std::u16string& pattern, bool start) {
  WCHAR programs[MAX_PATH] = {};
  if (!SHGetSpecialFolderPath(nullptr, programs, CSIDL_PROGRAMS, FALSE)) return false;
  std::u16string programsFolder(programs);
  const size_t slash = programsFolder.rfind(u'\\');
  // The Start menu is taken as the parent of the Programs folder: "\Windows\Start Menu\Programs"
  // gives "\Windows\Start Menu".
  const std::u16string startMenu = slash == std::u16string::npos ? std::u16string() : programsFolder.substr(0, slash);
  for (const std::u16string& folder : {startMenu, programsFolder}) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + u"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    std::u16string target;
    do {
      // A folder can match the pattern too, for example "Games" for "Games.*", so the search goes
      // on to the first real file.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        target = folder + u"\\" + found.cFileName;
        break;
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (target.empty()) continue;
    if (start) {
      SHELLEXECUTEINFOW info{};
      info.cbSize = sizeof(info);
      // The shell shows no error box of its own if the start fails.
      info.fMask = SEE_MASK_FLAG_NO_UI;
      info.lpVerb = u"open";
      info.lpFile = target.c_str();
      info.nShow = SW_SHOWNORMAL;
      ShellExecuteExW(&info);
    }
    return true;
  }
  return false;
}
