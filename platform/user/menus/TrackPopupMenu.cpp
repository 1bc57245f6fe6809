// TrackPopupMenu(Ex): the pop-up's modal loop. The stylus chooses (pen up on
// an item; a pen down outside every level closes the menu), the keys move
// the highlight (up, down), open a sub-menu (right, Enter), close a level
// (left, Escape) and choose (Enter). A test's responder answers instead.
// The menu ends without a choice when its levels lose the pen or the mode is
// cancelled (WM_CANCELMODE to its levels, or taken from the queue): a window
// activated meanwhile, such as a message box that a timer opened inside the
// loop, takes the pen from it.
#include <memory>
#include <vector>

#include "Menu.h"
#include "PopupWindow.h"
#include "hdk/ModalResponders.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/input.h"

namespace hdk::user::menus {
namespace {

class MenuLoop;
// The menu this thread tracks and has not ended; a loop that was ended
// while a loop above it runs is no longer it.
thread_local MenuLoop* tTracked = nullptr;

class MenuLoop {
 public:
  MenuLoop(UINT flags, HWND owner) : flags_(flags), owner_(owner) { tTracked = this; }
  ~MenuLoop() {
    if (tTracked == this) tTracked = nullptr;
    if (GetCapture() == capture_) ReleaseCapture();
  }

  void start(HMENU menu, POINT at) {
    ++busy_;
    open(menu, at, flags_, 0);
    --busy_;
  }

  HWND window() const { return levels_.empty() ? nullptr : levels_.front()->window(); }


  bool owns(HWND window) const {
    for (const auto& level : levels_) {
      if (window && level->window() == window) return true;
    }
    return false;
  }

  // Ends the menu without a choice; its levels go at once (a loop this one
  // dispatched to, such as a message box's, may run on for long). While the
  // loop itself is at work on its levels they only hide, and go when it
  // returns.
  void cancel() {
    if (tTracked == this) tTracked = nullptr;
    if (done_ && levels_.empty()) return;
    done_ = true;
    chosen_ = 0;
    if (busy_ > 0) {
      for (const auto& level : levels_) {
        if (IsWindow(level->window())) ShowWindow(level->window(), SW_HIDE);
      }
    } else {
      levels_.clear();
    }
    if (GetCapture() == capture_) ReleaseCapture();
  }

  // Handles messages until a choice or a cancel; answers the command (0: none).
  UINT run(const PopupMenuRequest& request) {
    PopupMenuResponder responder = popupMenuResponder();
    if (!responder) {
      std::u16string content = u"pop-up menu:";
      for (const auto& entry : request.entries) content += u" [" + (entry.separator ? u"----" : entry.text) + u"]";
      failUnansweredModal(content);
    }
    bool responderAsked = false;
    MSG message;
    while (!done_) {
      if (!owner_ || !IsWindow(owner_)) break;
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (responder && !responderAsked) {
          responderAsked = true;
          std::optional<UINT> answer = responder(request);
          if (answer) return *answer && isChoosable(levels_.front()->menu(), *answer, 0) ? *answer : 0;
          continue;
        }
        if (responder) return 0;  // the test fed nothing more: no choice
      }
      if (!GetMessageW(&message, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      ++busy_;
      const bool taken = handle(message);
      --busy_;
      if (!taken) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    return chosen_;
  }

 private:
  void open(HMENU menu, POINT at, UINT flags, int parentIndex) {
    if (!(flags_ & TPM_NONOTIFY)) {
      SendMessageW(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELONG(parentIndex, FALSE));
    }
    if (done_) return;  // ended while its owner prepared it
    levels_.push_back(std::make_unique<PopupWindow>(menu, at, flags));
    capture_ = levels_.back()->window();
    SetCapture(capture_);
  }

  void closeLevel() {
    levels_.pop_back();
    if (levels_.empty()) {
      done_ = true;
      return;
    }
    capture_ = levels_.back()->window();
    SetCapture(capture_);
  }

  static bool isChoosable(HMENU handle, UINT id, int depth) {
    auto menu = findMenu(handle);
    if (!menu || depth > 16) return false;
    for (const MenuItem& item : menu->items) {
      if (item.state & (MF_GRAYED | MF_DISABLED)) continue;
      if (item.type & MF_POPUP) {
        if (isChoosable(item.submenu, id, depth + 1)) return true;
      } else if (!(item.type & MF_SEPARATOR) && item.id == id) {
        return true;
      }
    }
    return false;
  }

  // Chooses the item or opens its sub-menu beside it.
  void activate(PopupWindow& level, int index) {
    if (!level.selectable(index)) return;
    auto menu = findMenu(level.menu());
    const MenuItem& item = menu->items[static_cast<size_t>(index)];
    if (item.type & MF_POPUP) {
      RECT r = level.itemRect(index);
      open(item.submenu, POINT{r.right, r.top}, TPM_LEFTALIGN | TPM_TOPALIGN, index);
      levels_.back()->highlight(levels_.back()->nextSelectable(true));
      return;
    }
    chosen_ = item.id;
    done_ = true;
  }

  // The deepest level under the point, or null.
  PopupWindow* levelAt(POINT screen) {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
      if ((*it)->contains(screen)) return it->get();
    }
    return nullptr;
  }

  void closeAbove(PopupWindow* level) {
    while (!levels_.empty() && levels_.back().get() != level) closeLevel();
  }

  bool handlePen(const MSG& message) {
    bool down = message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK;
    POINT screen{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    ClientToScreen(message.hwnd, &screen);
    PopupWindow* level = levelAt(screen);
    if (!level) {
      if (down) {
        levels_.clear();
        done_ = true;
      }
      return true;
    }
    int index = level->itemAt(screen);
    level->highlight(level->selectable(index) ? index : -1);
    if (down) closeAbove(level);
    if (message.message == WM_LBUTTONUP && level->selectable(index)) {
      closeAbove(level);
      activate(*levels_.back(), index);
    }
    return true;
  }

  bool handleKey(const MSG& message) {
    PopupWindow& level = *levels_.back();
    switch (message.wParam) {
      case VK_UP:
      case VK_DOWN:
        level.highlight(level.nextSelectable(message.wParam == VK_DOWN));
        break;
      case VK_RIGHT:
      case VK_RETURN:
        if (level.highlighted() >= 0) {
          auto menu = findMenu(level.menu());
          bool opensSubmenu = menu->items[static_cast<size_t>(level.highlighted())].type & MF_POPUP;
          if (message.wParam == VK_RETURN || opensSubmenu) activate(level, level.highlighted());
        }
        break;
      case VK_LEFT:
        if (levels_.size() > 1) closeLevel();
        break;
      case VK_ESCAPE:
        closeLevel();
        break;
      default:
        break;
    }
    return true;
  }

  // True when the menu took the message.
  bool handle(const MSG& message) {
    switch (message.message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_LBUTTONDBLCLK:
        return handlePen(message);
      case WM_KEYDOWN:
        return handleKey(message);
      case WM_KEYUP:
      case WM_CHAR:
        return true;
      case WM_CANCELMODE:
        cancel();
        return false;
      default:
        return false;
    }
  }

  UINT flags_;
  HWND owner_;
  HWND capture_ = nullptr;
  std::vector<std::unique_ptr<PopupWindow>> levels_;
  bool done_ = false;
  int busy_ = 0;  // inside its own handling, which holds its levels
  UINT chosen_ = 0;
};

}  // namespace

void captureLeft(HWND level, HWND to) {
  if (tTracked && tTracked->owns(level) && !tTracked->owns(to)) tTracked->cancel();
}

}  // namespace hdk::user::menus

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  if (!hdk::user::menus::findMenu(menu)) return FALSE;
  if (!owner || !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (hdk::user::menus::tTracked) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  UINT chosen = 0;
  {
    hdk::user::menus::MenuLoop loop(flags, owner);
    loop.start(menu, POINT{x, y});
    hdk::PopupMenuRequest request{menu, owner, loop.window(), POINT{x, y}, flags, hdk::popupMenuEntries(menu)};
    chosen = loop.run(request);
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
