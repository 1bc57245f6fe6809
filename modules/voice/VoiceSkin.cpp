#include "VoiceSkin.h"

#include <algorithm>

#include "CResourceBytes.h"
#include "Language.h"
#include "MainPreferences.h"
#include "win32/modules.h"
#include "win32/paint.h"
#include "win32/resources.h"
#include "win32/strings.h"
#include "win32/user.h"

namespace {

constexpr UINT kIdentityId = 1;
constexpr UINT kBackgroundId = 1;
constexpr UINT kVersionId = 1;
constexpr int kDefaultPointSize = 10;
// ClearType from 8 points (or 8 pixels of a halved font) up.
constexpr int kClearTypeFrom = 8;
// Foreground copied where the mask is set, the destination kept elsewhere.
constexpr DWORD kThroughMask = 0xAACC0020u;
constexpr COLORREF kWhite = RGB(255, 255, 255);

SIZE bitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

int descentOf(HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  return metrics.tmDescent;
}

}  // namespace

CSkinLibrary::CSkinLibrary(LPCWSTR path)
    : m_module(LoadLibraryExW(path, nullptr, DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE)) {}

CSkinLibrary::~CSkinLibrary() {
  if (m_module) FreeLibrary(m_module);
}

CVoiceSkin::CVoiceSkin() { SetTickerLineSource(this); }

CVoiceSkin::~CVoiceSkin() {
  m_ticker.reset();
  if (GetTickerLineSource() == this) SetTickerLineSource(nullptr);
}

CString CVoiceSkin::LoadSkinString(const CSkinLibrary& library, UINT id) {
  if (!library.Handle()) return CString();
  WCHAR text[256];
  const int length = LoadStringW(library.Handle(), id, text, static_cast<int>(std::size(text)));
  return length > 0 ? CString(text, length) : CString();
}

HBITMAP CVoiceSkin::LoadSkinBitmap(const CSkinLibrary& library, UINT id) {
  if (!library.Handle() || id == 0) return nullptr;
  return LoadBitmapW(library.Handle(), MAKEINTRESOURCEW(id));
}

int CVoiceSkin::GetSkinVersion(const CSkinLibrary& library) {
  if (!library.Handle()) return 0;
  CResourceBytes bytes(library.Handle(), MAKEINTRESOURCEW(kVersionId), kVoiceSkinVersionType);
  return ParseVoiceSkinVersion(bytes.m_data, bytes.m_size).value_or(0);
}

bool CVoiceSkin::IsValidSkinLibrary(const CSkinLibrary& library) {
  return library.Handle() && LoadSkinString(library, kIdentityId) == kVoiceSkinIdentity &&
         IsKnownVoiceSkinVersion(GetSkinVersion(library));
}

CString CVoiceSkin::GetSkinDisplayName(const CSkinLibrary& library) {
  UINT id = 2;
  switch (GetLanguageIndex()) {
    case 1: id = 9; break;   // German
    case 2: id = 8; break;   // French
    case 3: id = 10; break;  // Italian
    case 4: id = 11; break;  // Spanish
    default: break;
  }
  return LoadSkinString(library, id);
}

bool CVoiceSkin::LoadBackground(const CSkinLibrary& library, HDC dc, CImageBitmap& background) {
  if (GetSkinVersion(library) == kVoiceSkinBitmap) {
    return background.LoadFromResource(dc, MAKEINTRESOURCEW(kBackgroundId), RT_BITMAP, library.Handle());
  }
  return background.LoadFromResource(dc, MAKEINTRESOURCEW(kBackgroundId), kVoiceSkinPngType, library.Handle());
}

void CVoiceSkin::Close() {
  m_library.reset();
  m_pOwner = nullptr;
  m_path.Empty();
}

bool CVoiceSkin::Load(CWnd* owner, LPCWSTR path) {
  m_library.reset();
  m_library = std::make_unique<CSkinLibrary>(path);
  if (!IsValidSkinLibrary(*m_library) || !owner || !owner->m_hWnd) {
    Close();
    return false;
  }
  m_path = path;
  m_pOwner = owner;
  m_version = GetSkinVersion(*m_library);
  HDC dc = ::GetDC(owner->m_hWnd);
  const bool read = ReadSkin(dc);
  ::ReleaseDC(owner->m_hWnd, dc);
  if (!read) {
    Close();
    return false;
  }
  m_ticker.reset();
  eventMainPreferencesChanged();
  return true;
}

bool CVoiceSkin::ReadSkin(HDC dc) {
  for (int n = 1; n <= kVoiceSkinLines; ++n) {
    if (!ReadLine(dc, n)) return false;
  }
  for (int n = 1; n <= kVoiceSkinButtons; ++n) {
    if (!ReadButton(n)) return false;
  }
  // A missing background leaves the picture out.
  m_background = std::make_unique<CImageBitmap>();
  LoadBackground(*m_library, dc, *m_background);
  // A button must lie on the picture it belongs to.
  if (m_background->IsLoaded()) {
    const SIZE picture{m_background->GetWidth(), m_background->GetHeight()};
    for (int n = 1; n <= kVoiceSkinButtons; ++n) {
      if (m_buttons[n].maskId != 0 && !IsButtonPlaced(m_buttons[n], picture)) return false;
    }
  }
  const Line& line2 = m_lines[1];
  m_tickerRect = line2.box;
  if (line2.font.m_hObject) m_tickerRect.bottom += descentOf(dc, line2.font);
  return true;
}

bool CVoiceSkin::ReadLine(HDC dc, int number) {
  Line& line = m_lines[number - 1];
  line.font.DeleteObject();
  line.box = RECT{};
  CResourceBytes bytes(m_library->Handle(), MAKEINTRESOURCEW(number), kVoiceSkinLineType);
  if (!bytes.m_found) return true;  // no such line
  const std::optional<VoiceSkinLineRecord> record = ParseVoiceSkinLine(bytes.m_data, bytes.m_size);
  if (!record) return false;
  using F = VoiceSkinLineRecord;
  const VoiceSkinLineRecord& r = *record;
  line.box = r.Box();
  line.colour = RGB(r[F::cRed] & 0xFF, r[F::cGreen] & 0xFF, r[F::cBlue] & 0xFF);
  const int points = r[F::cSize] != 0 ? r[F::cSize] : kDefaultPointSize;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  LOGFONTW font{};
  font.lfHeight = -((points * 10 * (dpi > 0 ? dpi : 96) + 360) / 720);
  font.lfWeight = (r[F::cStyle] & 1) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (r[F::cStyle] & 2) ? 1 : 0;
  font.lfUnderline = (r[F::cStyle] & 4) ? 1 : 0;
  font.lfQuality = points >= kClearTypeFrom ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
  const CString face = LoadSkinString(*m_library, static_cast<uint16_t>(r[F::cFace]));
  lstrcpynW(font.lfFaceName, face, static_cast<int>(std::size(font.lfFaceName)));
  line.font.CreateFontIndirect(&font);
  return true;
}

bool CVoiceSkin::ReadButton(int number) {
  VoiceSkinButton& button = m_buttons[number];
  button = VoiceSkinButton{};
  CResourceBytes bytes(m_library->Handle(), MAKEINTRESOURCEW(number), kVoiceSkinButtonType);
  if (!bytes.m_found) return true;  // no such button
  const std::optional<VoiceSkinButtonRecord> record = ParseVoiceSkinButton(bytes.m_data, bytes.m_size);
  if (!record) return false;
  const UINT maskId = static_cast<uint16_t>(record->words[0]);
  std::optional<SIZE> maskSize;
  if (maskId != 0) {
    // A mask the record names must be there: without it the button could
    // neither be drawn nor hit.
    HBITMAP mask = LoadSkinBitmap(*m_library, maskId);
    if (!mask) return false;
    maskSize = bitmapSize(mask);
    DeleteObject(mask);
  }
  button = MakeVoiceSkinButton(m_version, *record, maskSize);
  return true;
}

bool CVoiceSkin::IsLoadedFrom(LPCWSTR path) const {
  return IsOpen() && path && !m_path.IsEmpty() && m_path.CompareNoCase(path) == 0;
}

void CVoiceSkin::SetDisplayEntry(CDisplayEntry* entry) {
  m_pEntry = entry;
  if (!entry) {
    m_ticker.reset();
  } else if (m_ticker) {
    m_ticker->Restart();
  } else {
    eventMainPreferencesChanged();
  }
}

void CVoiceSkin::eventMainPreferencesChanged() {
  GSM::MainPreferences* preferences = GSM::Preferences::getMainPreferences();
  if (preferences && preferences->getCbTicker() && m_pOwner) {
    if (!m_ticker) {
      Line& line2 = m_lines[1];
      m_ticker = std::make_unique<CTicker>(CTicker::kHorizontal, false, m_pOwner, m_tickerRect, line2.colour,
                                           &line2.font);
    }
  } else {
    m_ticker.reset();
  }
}

void CVoiceSkin::FillTicker(CTicker* ticker) {
  if (!m_pEntry) {
    ticker->SetLineCount(0);
    return;
  }
  const int count = m_pEntry->GetItemCount(1);
  ticker->SetLineCount(count);
  for (int i = 0; i < count; ++i) ticker->SetLine(i, m_pEntry->GetText(1, i), m_pEntry->IsItemBold(1, i));
}

int CVoiceSkin::HitTest(POINT point) const {
  if (!IsOpen()) return 0;
  HDC memory = CreateCompatibleDC(nullptr);
  int hit = 0;
  for (int n = 1; n <= kVoiceSkinButtons && hit == 0; ++n) {
    const VoiceSkinButton& button = m_buttons[n];
    if (!PtInRect(&button.rect, point)) continue;
    HBITMAP mask = LoadSkinBitmap(*m_library, button.maskId);
    if (!mask) continue;
    HGDIOBJ old = SelectObject(memory, mask);
    const COLORREF pixel = GetPixel(memory, point.x - button.rect.left, point.y - button.rect.top);
    SelectObject(memory, old);
    DeleteObject(mask);
    if ((pixel & 0xFFFFFF) == kWhite) hit = n;
  }
  DeleteDC(memory);
  return hit;
}

void CVoiceSkin::Paint(HDC dc, const RECT& rect, int pressed) {
  if (!IsOpen()) {
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  if (m_background) m_background->Draw(dc, 0, 0);
  HDC memory = CreateCompatibleDC(dc);
  for (int n = 1; n <= kVoiceSkinButtons; ++n) {
    const VoiceSkinButton& button = m_buttons[n];
    HBITMAP mask = LoadSkinBitmap(*m_library, button.maskId);
    if (!mask) continue;
    const int width = button.rect.right - button.rect.left, height = button.rect.bottom - button.rect.top;
    bool faceDrawn = false;
    if (HBITMAP face = LoadSkinBitmap(*m_library, n == pressed ? button.pressedFaceId : button.releasedFaceId)) {
      HGDIOBJ old = SelectObject(memory, face);
      MaskBlt(dc, button.rect.left, button.rect.top, width, height, memory, 0, 0, mask, 0, 0, kThroughMask);
      SelectObject(memory, old);
      DeleteObject(face);
      faceDrawn = true;
    }
    if (!faceDrawn && n == pressed) {
      HGDIOBJ old = SelectObject(memory, mask);
      BitBlt(dc, button.rect.left, button.rect.top, width, height, memory, 0, 0, SRCINVERT);
      SelectObject(memory, old);
    }
    DeleteObject(mask);
  }
  DeleteDC(memory);
  if (!m_pEntry) return;
  DrawLine(dc, m_lines[0], m_pEntry->GetText(0, 0), true);
  if (m_ticker) {
    CDC* wrapped = CDC::FromHandle(dc);
    m_ticker->Draw(wrapped);
  } else {
    DrawLine(dc, m_lines[1], m_pEntry->GetText(1, 0), false);
  }
}

void CVoiceSkin::DrawLine(HDC dc, const Line& line, const CString& text, bool shrink) {
  if (text.IsEmpty() || !line.font.m_hObject) return;
  HGDIOBJ oldFont = SelectObject(dc, line.font);
  const int boxWidth = line.box.right - line.box.left;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
  UINT align = DT_CENTER;
  HFONT smaller = nullptr;
  if (extent.cx > boxWidth) {
    align = DT_LEFT;
    if (shrink) {
      LOGFONTW font{};
      GetObjectW(line.font, sizeof(font), &font);
      font.lfHeight /= 2;
      font.lfQuality = std::abs(font.lfHeight) >= kClearTypeFrom ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
      smaller = CreateFontIndirectW(&font);
      SelectObject(dc, smaller);
      GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
      // The end of a long number stays in sight.
      align = extent.cx <= boxWidth ? DT_CENTER : DT_RIGHT;
    }
  }
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT box = line.box;
  box.bottom += metrics.tmDescent;
  const COLORREF oldColour = SetTextColor(dc, line.colour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, text.GetLength(), &box, align | DT_SINGLELINE | DT_NOPREFIX | DT_BOTTOM);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
  if (smaller) DeleteObject(smaller);
}
