// Drawing objects over the platform's GDI.
#include "afx/Gdi.h"

#include <algorithm>

#include "ThreadState.h"
#include "afx/CWnd.h"
#include "afx/ModuleState.h"


// Keeps GDI handles and device contexts in objects and forwards drawing calls to the platform.
// Creating functions pass the new handle through Attach, which turns a null handle into FALSE.
// Selecting into a CDC returns an object for what was selected before, which the caller selects
// back when done. The window contexts, CClientDC and CPaintDC, give their handle back in their own
// way and detach it before the base destructor runs.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  borrowed_ = false;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ object = Detach();
  return borrowed_ ? TRUE : ::DeleteObject(object);
}

BOOL CGdiObject::CreateStockObject(int index) {
  if (!Attach(GetStockObject(index))) return FALSE;
  borrowed_ = true;
  return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return afx::borrowed<CGdiObject>(object); }
CPen* CPen::FromHandle(HPEN pen) { return afx::borrowed<CPen>(pen); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return afx::borrowed<CBrush>(brush); }
CFont* CFont::FromHandle(HFONT font) { return afx::borrowed<CFont>(font); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return afx::borrowed<CBitmap>(bitmap); }

BOOL CBrush::CreateSysColorBrush(int index) {
  if (!Attach(GetSysColorBrush(index))) return FALSE;
  borrowed_ = true;
  return TRUE;
}

// The height is negative, which asks for character height without internal leading. For 9 points
// at 96 dots per inch: 90 * 96 + 360 = 9000, divided by 720 gives 12, so lfHeight is -12.
BOOL CFont::CreatePointFont(int pointSizeTenths, LPCWSTR faceName, CDC* dc) {
  HDC hdc = dc ? dc->m_hDC : GetDC(nullptr);
  int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
  // Only the screen context fetched above is released; one passed in stays with its caller.
  if (!dc) ReleaseDC(nullptr, hdc);
  LOGFONTW font{};
  // Tenths of a point at the device's dots per inch, rounded.
  font.lfHeight = -((pointSizeTenths * (dpi > 0 ? dpi : 96) + 360) / 720);
  font.lfWeight = FW_NORMAL;
  if (faceName) {
    // At most 31 characters are copied, and the zeroed structure supplies the terminator.
    size_t length = std::min<size_t>(std::char_traits<char16_t>::length(faceName), LF_FACESIZE - 1);
    std::copy_n(faceName, length, font.lfFaceName);
  }
  return CreateFontIndirect(&font);
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(id)); }

// The picture comes from the current module state's resources, so that state must be set before
// the call.
BOOL CBitmap::LoadBitmap(LPCWSTR name) { return Attach(::LoadBitmapW(AfxGetResourceHandle(), name)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

// Runs after the derived destructors. Those have detached their handle by then, so DeleteDC finds
// null and does nothing.
CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hdc) {
  if (!hdc) return FALSE;
  m_hDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hdc = m_hDC;
  m_hDC = nullptr;
  return hdc;
}

CDC* CDC::FromHandle(HDC hdc) { return afx::borrowed<CDC>(hdc); }

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// A bitmap, pen, brush or font should not be deleted while selected, so the returned object is
// needed to put the old one back first.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}
CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index)));
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
}

CPoint CDC::MoveTo(int x, int y) {
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}

// Opaque text output with no characters just fills the rectangle with the background colour, so no
// brush is needed. The earlier background colour is put back afterwards.
void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
  COLORREF previous = ::SetBkColor(m_hDC, colour);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, previous);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
  // Right and bottom lie just outside the area: x 10 with width 5 gives a right edge of 15 and
  // fills columns 10 to 14.
  CRect rect(x, y, x + width, y + height);
  FillSolidRect(&rect, colour);
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(m_hDC, text, count, &size);
  return size;
}

// A null window gives the context of the whole screen.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

// Belongs in the handling of WM_PAINT, and window must not be null. BeginPaint also marks the
// window's update area as painted.
CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already released the context, so the handle is only forgotten here.
  Detach();
}
