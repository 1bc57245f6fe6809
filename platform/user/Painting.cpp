/*
 * Keeps the area of each window that needs repainting and gives out device contexts for drawing.
 * InvalidateRect adds to a window's area and wakes its queue, and nextWindowToPaint picks a shown
 * window with such an area. BeginPaint takes the area out and clips a context to it; EndPaint
 * deletes the context and marks the surface painted. Child windows draw on the surface of their
 * top-level window, at their offset and within what their parents show. One mutex guards areas and
 * surfaces, and is free while messages are sent or queues woken.
 */
#include "Painting.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "Caret.h"
#include "MessageQueue.h"
#include "TextCuts.h"
#include "WindowManager.h"
#include "hdk/GdiAccess.h"
#include "hdk/SurfaceFile.h"
#include "win32/errors.h"

namespace hdk::user {
namespace {

struct UpdateArea {
  gdi::Region region;  // client coordinates
  // Stays set once any invalidation asked for it, until the area is taken or emptied.
  bool erase = false;
};

struct PaintingState {
  std::mutex mutex;
  std::map<HWND, UpdateArea> updates;
  std::map<HWND, std::unique_ptr<SurfaceFile>> surfaces;  // by top-level window
};

PaintingState& state() {
  static auto* s = new PaintingState;
  return *s;
}

// The window's rectangle moved to the origin; the whole of it counts as client area.
RECT clientRect(const Window& w) { return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; }

// The top-level window above `window` and the offset of `window` in it.
std::shared_ptr<Window> topLevelOf(HWND window, POINT& offset) {
  auto& manager = WindowManager::instance();
  offset = POINT{0, 0};
  auto w = manager.find(window);
  // Adds up positions within parents: a child at (10, 20) in a panel at (5, 30) gets (15, 50). The
  // top-level window's own position is left out, as its surface starts at its corner. The result
  // is null when an ancestor is gone.
  while (w && w->parent) {
    offset.x += w->rect.left;
    offset.y += w->rect.top;
    w = manager.find(w->parent);
  }
  return w;
}

bool shownWithAncestors(HWND window) { return WindowManager::instance().shownWithAncestors(window); }

// The surface of a top-level window, made (or remade at a new size) on demand.
SurfaceFile* surfaceOf(const Window& topLevel) {
  // A window of no width or height still gets a surface of at least one pixel each way.
  int width = std::max(1, static_cast<int>(topLevel.rect.right - topLevel.rect.left));
  int height = std::max(1, static_cast<int>(topLevel.rect.bottom - topLevel.rect.top));
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto& slot = s.surfaces[topLevel.handle];
  // A change of size replaces the surface, and its old pixels are not carried over here. The
  // pointer returned stays owned by the map.
  if (!slot || slot->width() != width || slot->height() != height) {
    slot = SurfaceFile::create(SurfaceFile::nameOfWindow(handleValue(topLevel.handle)), width, height);
  }
  return slot.get();
}

// The part of the window's client area that its parents show, in the
// coordinates of its top-level window's surface.
RECT shownArea(const Window& window, POINT offset, const Window& topLevel) {
  auto& manager = WindowManager::instance();
  RECT shown{offset.x, offset.y, offset.x + window.rect.right - window.rect.left,
             offset.y + window.rect.bottom - window.rect.top};
  POINT origin = offset;
  // Taking a window's own position from its origin gives its parent's origin on the surface: (15,
  // 50) less (10, 20) is (5, 30). Each parent then cuts the area down, so a child reaching past
  // any of them loses that part.
  for (auto w = manager.find(window.handle); w && w->parent;) {
    origin.x -= w->rect.left;
    origin.y -= w->rect.top;
    w = manager.find(w->parent);
    if (!w) break;
    shown = gdi::intersectRects(shown, RECT{origin.x, origin.y, origin.x + w->rect.right - w->rect.left,
                                            origin.y + w->rect.bottom - w->rect.top});
  }
  return gdi::intersectRects(shown, RECT{0, 0, topLevel.rect.right - topLevel.rect.left,
                                         topLevel.rect.bottom - topLevel.rect.top});
}

// A context on the window's client area, clipped to it and to `clip` (client
// coordinates) when given.
HDC windowDC(HWND window, const gdi::Region* clip) {
  auto local = WindowManager::instance().find(window);
  if (!local) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  POINT offset{};
  auto top = topLevelOf(window, offset);
  SurfaceFile* surface = top ? surfaceOf(*top) : nullptr;
  if (!surface) return nullptr;
  HDC dc = surface->createDC();
  gdi::Region visible(clientRect(*local));
  // Must come before the offset: `clip` is in client coordinates, while the shown area below is in
  // surface coordinates.
  if (clip) visible.intersect(*clip);
  visible.offset(offset.x, offset.y);
  // A child draws only where its parents show it, never over their siblings.
  const RECT shown = shownArea(*local, offset, *top);
  visible.intersect(gdi::Region(shown));
  gdi::setDeviceOrigin(dc, offset);
  gdi::setSystemClip(dc, visible.rects().data(), visible.rects().size());
  watchTextCuts();
  gdi::setTextArea(dc, shown, reinterpret_cast<uintptr_t>(window));
  return dc;
}

void finished(HWND window) {
  POINT offset{};
  auto top = topLevelOf(window, offset);
  if (!top) return;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Looked up rather than made on demand, so marking does not create a surface.
  auto found = s.surfaces.find(top->handle);
  if (found != s.surfaces.end() && found->second) found->second->markPainted();
}

// The screen context of GetDC(null): a screen-sized picture of this process.
HDC screenDC() {
  // Allocated once, so contexts taken at different times draw on the same pixels.
  static uint32_t* pixels = new uint32_t[240 * 320]();
  return gdi::createSurfaceDC(pixels, 240, 320, 240, "screen");
}

}  // namespace

HWND nextWindowToPaint(const MessageQueue* queue, const std::function<bool(HWND)>& accept) {
  // The handles are copied out so that the window manager and `accept` are called without the
  // painting lock.
  std::vector<HWND> candidates;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& [window, area] : s.updates) {
      if (!area.region.isEmpty()) candidates.push_back(window);
    }
  }
  auto& manager = WindowManager::instance();
  for (HWND window : candidates) {
    auto w = manager.find(window);
    // A hidden window is passed over but keeps its area, and so becomes eligible once it is shown.
    if (w && w->queue.get() == queue && shownWithAncestors(window) && accept(window)) return window;
  }
  return nullptr;
}

void forgetPainting(HWND window) {
  auto& s = state();
  // Moved out under the lock, so that the file is removed after the lock is released. Surfaces are
  // stored by top-level window; for a child, only the update area goes.
  std::unique_ptr<SurfaceFile> surface;
  {
    std::lock_guard lock(s.mutex);
    s.updates.erase(window);
    auto found = s.surfaces.find(window);
    if (found != s.surfaces.end()) {
      surface = std::move(found->second);
      s.surfaces.erase(found);
    }
  }
  if (surface) SurfaceFile::remove(surface->name());
}

}  // namespace hdk::user

using namespace hdk::user;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  auto local = WindowManager::instance().find(window);
  if (!local) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT client = clientRect(*local);
  hdk::gdi::Region added(rect ? hdk::gdi::intersectRects(*rect, client) : client);
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto& area = s.updates[window];
    // Areas add up until painted: several calls before the next BeginPaint lead to one paint
    // covering them all. A rectangle outside the client area adds nothing.
    area.region.unite(added);
    area.erase = area.erase || erase;
  }
  // A thread waiting in GetMessage looks again.
  local->queue->wake();
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  if (!WindowManager::instance().find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.updates.find(window);
  if (found == s.updates.end()) return TRUE;
  if (rect) {
    found->second.region.subtract(*rect);
  } else {
    found->second.region = hdk::gdi::Region();
  }
  // Dropping the entry also drops a pending erase request.
  if (found->second.region.isEmpty()) s.updates.erase(found);
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.updates.find(window);
  // A window with no pending area, or an unknown one, gives an empty rectangle and FALSE.
  RECT bounds = found == s.updates.end() ? RECT{0, 0, 0, 0} : found->second.region.bounds();
  if (rect) *rect = bounds;
  return !hdk::gdi::isEmptyRect(bounds);
}

BOOL UpdateWindow(HWND window) {
  if (!WindowManager::instance().find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Sent directly, so the paint happens before this call returns and does not wait for the queue
  // to run empty.
  if (GetUpdateRect(window, nullptr, FALSE) && shownWithAncestors(window)) SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  UpdateArea area;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.updates.find(window);
    if (found != s.updates.end()) {
      // Taken out before any drawing, so an InvalidateRect made while painting starts a new area
      // and leads to another paint.
      area = std::move(found->second);
      s.updates.erase(found);
    }
  }
  hideCaretForPaint(window);
  // Without a pending area the region is empty, and so is the visible part of the context.
  HDC dc = windowDC(window, &area.region);
  if (!dc) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = area.region.bounds();
  paint->fErase = FALSE;
  // fErase tells the painter whether the background is still to be drawn: it is TRUE when the
  // procedure answered WM_ERASEBKGND with 0.
  if (area.erase) paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  DeleteDC(paint->hdc);
  finished(window);
  // Counterpart of hideCaretForPaint in BeginPaint; it comes after the drawing is finished.
  showCaretAfterPaint(window);
  return TRUE;
}

HDC GetDC(HWND window) { return window ? windowDC(window, nullptr) : screenDC(); }

int ReleaseDC(HWND window, HDC hdc) {
  if (!DeleteDC(hdc)) return 0;
  // The screen context belongs to no window, so there is no surface to mark.
  if (window) finished(window);
  return 1;
}

namespace hdk::user {

// DefWindowProcW's painting: WM_PAINT validates through BeginPaint and EndPaint;
// WM_ERASEBKGND fills the client area with the class's background brush.
bool defaultPainting(HWND window, UINT message, WPARAM wParam, LRESULT& result) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint clears the update area; without it nextWindowToPaint would offer this window
    // again and again.
    if (BeginPaint(window, &ps)) EndPaint(window, &ps);
    result = 0;
    return true;
  }
  // Default control colours: text and background colour set on the control's
  // context, the background brush returned.
  struct Colours {
    UINT message;
    int text;
    int background;
  };
  static constexpr Colours kControlColours[] = {
      {WM_CTLCOLORSTATIC, COLOR_STATICTEXT, COLOR_STATIC}, {WM_CTLCOLORDLG, COLOR_WINDOWTEXT, COLOR_STATIC},
      {WM_CTLCOLORMSGBOX, COLOR_WINDOWTEXT, COLOR_STATIC}, {WM_CTLCOLOREDIT, COLOR_WINDOWTEXT, COLOR_WINDOW},
      {WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW}, {WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE},
      {WM_CTLCOLORSCROLLBAR, COLOR_WINDOWTEXT, COLOR_SCROLLBAR},
  };
  for (const Colours& c : kControlColours) {
    if (c.message != message) continue;
    // For the control colour messages, as for WM_ERASEBKGND below, wParam carries the device
    // context.
    auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, GetSysColor(c.text));
    SetBkColor(dc, GetSysColor(c.background));
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(c.background));
    return true;
  }
  if (message == WM_ERASEBKGND) {
    auto local = WindowManager::instance().find(window);
    // A class without a brush answers 0, which BeginPaint turns into fErase TRUE.
    HBRUSH brush = local ? local->windowClass->info.hbrBackground : nullptr;
    result = 0;
    if (brush) {
      RECT client = clientRect(*local);
      result = FillRect(reinterpret_cast<HDC>(wParam), &client, brush) ? 1 : 0;
    }
    return true;
  }
  return false;
}

}  // namespace hdk::user
