/*
 * Shows one level of a pop-up menu and answers questions about its rows. The constructor measures
 * the items, fixes each row's place and the window's frame, then creates and shows the window; hit
 * tests and painting work from that stored layout. Item text and state are looked up again through
 * findMenu on use, so layout and menu are matched by index. The window finds its object through
 * GWL_USERDATA, and losing the pen capture is passed to captureLeft, which may end the whole menu.
 */
#include "PopupWindow.h"

#include <algorithm>
#include <mutex>

#include "Menu.h"
#include "win32/input.h"
#include "win32/paint.h"

namespace hdk::user::menus {
namespace {

constexpr const char16_t* kClassName = u"PopupMenu";
constexpr int kMarkWidth = 14;    // the check mark's column at the left
constexpr int kArrowWidth = 12;   // the sub-menu arrow's column at the right
constexpr int kSeparatorHeight = 7;
constexpr int kRowPadding = 6;

// Each constructor calls this, but a class name can be registered just once, so later calls do
// nothing.
void registerClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW info{};
    info.lpfnWndProc = PopupWindow::procedure;
    info.lpszClassName = kClassName;
    RegisterClassW(&info);
  });
}

HFONT menuFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// The text without the '&' that marks a mnemonic ("&&" stays one '&').
std::u16string shownText(const std::u16string& text) {
  // "Save && E&xit\tCtrl+X" becomes "Save & Exit": a '&' is skipped and the character after it
  // copied unexamined, unless that is a tab, which ends the text. A '&' at the very end is kept.
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    if (text[i] == u'\t') break;  // accelerator texts are not shown
    out += text[i];
  }
  return out;
}

void drawCheck(HDC dc, int left, int middle, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // The same tick drawn twice, one pixel lower the second time, makes the stroke two pixels thick.
  for (int dy = 0; dy < 2; ++dy) {
    POINT tick[] = {{left + 3, middle - 1 + dy}, {left + 5, middle + 2 + dy}, {left + 10, middle - 4 + dy}};
    Polyline(dc, tick, 3);
  }
  // A pen still selected into a DC must not be deleted, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawArrow(HDC dc, int right, int middle, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // Polyline leaves out the last point, so the four upright lines are 7, 5, 3 and 1 pixels tall
  // and form a triangle pointing right.
  for (int i = 0; i < 4; ++i) {
    POINT line[] = {{right - 8 + i, middle - 3 + i}, {right - 8 + i, middle + 4 - i}};
    Polyline(dc, line, 2);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

PopupWindow::PopupWindow(HMENU menu, POINT at, UINT flags) : menu_(menu) {
  registerClass();
  auto items = findMenu(menu);
  HDC dc = GetDC(nullptr);
  // Measured in the font that paint uses; another font here would make the text miss its rows.
  HGDIOBJ oldFont = SelectObject(dc, menuFont());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int textHeight = std::max<int>(1, metrics.tmHeight);
  int width = 0;
  // Row tops count from the window's top edge, and row 0 starts below the one-pixel frame. With
  // text 16 high, an item, a separator and an item get tops 1, 23 and 30; y ends at 52 and the
  // window is 53 high with the lower frame line.
  int y = 1;
  // An unknown menu counts as an empty list, which leaves a window 28 wide and 2 high.
  for (const MenuItem& item : items ? items->items : std::vector<MenuItem>{}) {
    Row row{y, (item.type & MF_SEPARATOR) ? kSeparatorHeight : textHeight + kRowPadding};
    if (!(item.type & MF_SEPARATOR)) {
      std::u16string text = shownText(item.text);
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      width = std::max<int>(width, extent.cx);
    }
    rows_.push_back(row);
    y += row.height;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);

  // Capping the size at the screen's also keeps the upper bounds of the clamps below from falling
  // under 0, which std::clamp does not allow.
  int w = std::min<int>(GetSystemMetrics(SM_CXSCREEN), width + kMarkWidth + kArrowWidth + 2);
  int h = std::min<int>(GetSystemMetrics(SM_CYSCREEN), y + 1);
  int left = at.x;
  // With w 88 and at.x 100, centring gives left 56 and right alignment gives 12.
  if (flags & TPM_CENTERALIGN) left = at.x - w / 2;
  else if (flags & TPM_RIGHTALIGN) left = at.x - w;
  int top = at.y;
  if (flags & TPM_BOTTOMALIGN) top = at.y - h;
  else if (flags & TPM_VCENTERALIGN) top = at.y - h / 2;
  left = std::clamp<int>(left, 0, GetSystemMetrics(SM_CXSCREEN) - w);
  top = std::clamp<int>(top, 0, GetSystemMetrics(SM_CYSCREEN) - h);
  frame_ = RECT{left, top, left + w, top + h};

  window_ = CreateWindowExW(0, kClassName, u"", WS_POPUP, left, top, w, h, nullptr, nullptr, nullptr, nullptr);
  if (!window_) return;
  // Must come before the window is shown: until then the procedure finds no object, and a WM_PAINT
  // would draw nothing.
  SetWindowLongPtrW(window_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(window_, SW_SHOWNA);
  UpdateWindow(window_);
}

PopupWindow::~PopupWindow() {
  if (window_ && IsWindow(window_)) {
    // Cleared first, so messages sent while the window is destroyed no longer reach this
    // half-destroyed object.
    SetWindowLongPtrW(window_, GWL_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool PopupWindow::contains(POINT screen) const { return PtInRect(&frame_, screen); }

// Separators and greyed items have an index too, so callers check selectable before acting on it.
// The frame line above the first row gives -1.
int PopupWindow::itemAt(POINT screen) const {
  if (!contains(screen)) return -1;
  int y = screen.y - frame_.top;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (y >= rows_[i].top && y < rows_[i].top + rows_[i].height) return static_cast<int>(i);
  }
  return -1;
}

RECT PopupWindow::itemRect(int index) const {
  // An index outside the layout gives an empty rectangle.
  if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return RECT{};
  const Row& row = rows_[static_cast<size_t>(index)];
  return RECT{frame_.left + 1, frame_.top + row.top, frame_.right - 1, frame_.top + row.top + row.height};
}

// Reads the menu rather than the stored rows, so the index is checked against the items it has at
// the time of the call.
bool PopupWindow::selectable(int index) const {
  auto items = findMenu(menu_);
  if (!items || index < 0 || static_cast<size_t>(index) >= items->items.size()) return false;
  const MenuItem& item = items->items[static_cast<size_t>(index)];
  return !(item.type & MF_SEPARATOR) && !(item.state & (MF_GRAYED | MF_DISABLED));
}

void PopupWindow::highlight(int index) {
  // Pen moves within one item come here again and again; they cost no repaint.
  if (index == highlighted_) return;
  highlighted_ = index;
  if (window_) {
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
  }
}

int PopupWindow::nextSelectable(bool forward) const {
  int count = static_cast<int>(rows_.size());
  int at = highlighted_;
  // At most one full round, with the highlighted row itself tried last. With 3 rows and nothing
  // highlighted (-1), forward begins at 0 and backward at 2. With no rows the loop does not run,
  // so the modulo never sees 0.
  for (int step = 0; step < count; ++step) {
    at = forward ? (at + 1) % count : (at <= 0 ? count - 1 : at - 1);
    if (selectable(at)) return at;
  }
  return -1;
}

void PopupWindow::paint(HDC dc) const {
  // Client coordinates, since the popup has no border of its own; frame_ holds the same area on
  // the screen.
  RECT client{0, 0, frame_.right - frame_.left, frame_.bottom - frame_.top};
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  RECT edges[] = {{0, 0, client.right, 1},
                  {0, client.bottom - 1, client.right, client.bottom},
                  {0, 0, 1, client.bottom},
                  {client.right - 1, 0, client.right, client.bottom}};
  for (const RECT& edge : edges) FillRect(dc, &edge, frame);
  DeleteObject(frame);
  auto items = findMenu(menu_);
  if (!items) return;
  SelectObject(dc, menuFont());
  SetBkMode(dc, TRANSPARENT);
  // Both bounds are needed: the rows date from construction, while the item list is read now.
  for (size_t i = 0; i < rows_.size() && i < items->items.size(); ++i) {
    const MenuItem& item = items->items[i];
    RECT row{1, rows_[i].top, client.right - 1, rows_[i].top + rows_[i].height};
    int middle = (row.top + row.bottom) / 2;
    if (item.type & MF_SEPARATOR) {
      RECT line{row.left + 2, middle, row.right - 2, middle + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    bool grey = (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
    // A greyed item is drawn without the highlight bar even if its index is the highlighted one.
    bool lit = static_cast<int>(i) == highlighted_ && !grey;
    if (lit) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    COLORREF ink = GetSysColor(grey ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    SetTextColor(dc, ink);
    if (item.state & MF_CHECKED) drawCheck(dc, row.left, middle, ink);
    if (item.type & MF_POPUP) drawArrow(dc, row.right, middle, ink);
    RECT text{row.left + kMarkWidth, row.top, row.right - kArrowWidth, row.bottom};
    std::u16string shown = shownText(item.text);
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

LRESULT PopupWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PopupWindow*>(GetWindowLongPtrW(window, GWL_USERDATA));
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (self) self->paint(dc);
    EndPaint(window, &ps);
    return 0;
  }
  // Claims the erasing as done, because paint fills the whole client area itself; erasing first
  // would add flicker.
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_CAPTURECHANGED) {
    // lParam names the window that gains the capture. A move to another level of the same menu
    // changes nothing; any other ends the menu and may delete self, so self must not be used after
    // this call.
    captureLeft(window, reinterpret_cast<HWND>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace hdk::user::menus
