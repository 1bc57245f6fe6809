// Pen, keys, focus, activation and the caret, driven through the handheld's
// input as a person would, with the windows in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "hdk/Clock.h"
#include "hdk/Input.h"
#include "hdk/Keyboard.h"
#include "hdk/SurfaceFile.h"
#include "hdk/TitleBar.h"
#include "win32/dialogs.h"
#include "win32/input.h"
#include "win32/paint.h"

namespace {

using hdk::testing::HandheldDriver;

struct Event {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD position;  // GetMessagePos while handling it
  LONG time;       // GetMessageTime
};
std::vector<Event> events;

bool logged(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEMOVE: case WM_LBUTTONDBLCLK: case WM_KEYDOWN:
    case WM_KEYUP: case WM_CHAR: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ACTIVATE: case WM_CAPTURECHANGED:
    case WM_COMMAND: case WM_HELP:
      return true;
    default:
      return false;
  }
}

LRESULT probe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (logged(message)) events.push_back({window, message, wParam, lParam, GetMessagePos(), GetMessageTime()});
  return DefWindowProcW(window, message, wParam, lParam);
}

// A check box in miniature: the pen is captured while down; lifting it inside
// the box toggles the state kept in the user data.
LRESULT toggle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (logged(message)) events.push_back({window, message, wParam, lParam, GetMessagePos(), GetMessageTime()});
  if (message == WM_LBUTTONDOWN) SetCapture(window);
  if (message == WM_LBUTTONUP) {
    ReleaseCapture();
    RECT client;
    GetClientRect(window, &client);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom) {
      SetWindowLongPtrW(window, GWL_USERDATA, !GetWindowLongPtrW(window, GWL_USERDATA));
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LPARAM at(int x, int y) { return static_cast<LPARAM>(static_cast<WORD>(x) | (static_cast<DWORD>(static_cast<WORD>(y)) << 16)); }

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hdk::clock::useManualClock();
    events.clear();
    for (auto [name, procedure, style] : {std::tuple{u"Probe", &probe, 0u}, std::tuple{u"Toggle", &toggle, 0u},
                                          std::tuple{u"Twice", &probe, static_cast<UINT>(CS_DBLCLKS)}}) {
      WNDCLASSW windowClass{};
      windowClass.style = style;
      windowClass.lpfnWndProc = procedure;
      windowClass.lpszClassName = name;
      RegisterClassW(&windowClass);
    }
    // The main window fills the screen between the bars, with a toggle and a
    // plain child.
    main_ = CreateWindowExW(0, u"Probe", u"Main", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    box_ = CreateWindowExW(0, u"Toggle", u"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, main_, nullptr, nullptr, nullptr);
    field_ = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 10, 60, 100, 20, main_, nullptr, nullptr, nullptr);
    HandheldDriver::pump();
    events.clear();
  }
  void TearDown() override {
    DestroyWindow(main_);
    for (auto name : {u"Probe", u"Toggle", u"Twice"}) UnregisterClassW(name, nullptr);
    hdk::clock::useScaledClock();
  }

  std::vector<Event> eventsOf(HWND window) const {
    std::vector<Event> of;
    for (const auto& e : events) {
      if (e.window == window) of.push_back(e);
    }
    return of;
  }

  hdk::testing::TempDevice device_;
  HWND main_ = nullptr;
  HWND box_ = nullptr;
  HWND field_ = nullptr;
};

TEST_F(InputTest, ATapReachesTheDeepestVisibleEnabledWindowInClientCoordinates) {
  HWND hidden = CreateWindowExW(0, u"Probe", u"", WS_CHILD, 150, 10, 40, 20, main_, nullptr, nullptr, nullptr);
  HWND disabled = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 150, 60, 40, 20, main_,
                                  nullptr, nullptr, nullptr);
  struct Case {
    POINT screen;
    HWND expected;  // null: nobody
    POINT client;
  };
  const Case cases[] = {
      {{30, 46}, box_, {20, 10}},     // in the toggle
      {{10, 86}, field_, {0, 0}},     // the field's top-left pixel
      {{109, 105}, field_, {99, 19}}, // its bottom-right pixel
      {{110, 86}, main_, {110, 60}},  // just right of it: the parent
      {{160, 40}, main_, {160, 14}},  // a hidden child is not there
      {{160, 90}, main_, {160, 64}},  // a disabled child's pen goes to its parent
      {{30, 10}, nullptr, {}},        // the title bar is the shell's
  };
  for (const auto& c : cases) {
    events.clear();
    bool taken = HandheldDriver::tap(c.screen.x, c.screen.y);
    SCOPED_TRACE(std::to_string(c.screen.x) + "," + std::to_string(c.screen.y));
    if (!c.expected) {
      for (const auto& e : events) EXPECT_NE(e.message, WM_LBUTTONDOWN);
      continue;
    }
    EXPECT_TRUE(taken);
    auto got = eventsOf(c.expected);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(got[0].lParam, at(c.client.x, c.client.y));
    EXPECT_EQ(got[0].position, static_cast<DWORD>(at(c.screen.x, c.screen.y)));
    auto up = std::find_if(got.begin(), got.end(), [](const Event& e) { return e.message == WM_LBUTTONUP; });
    ASSERT_NE(up, got.end());
    EXPECT_EQ(up->wParam, 0u);
  }
  EXPECT_EQ(WindowFromPoint(POINT{160, 90}), main_);
  EXPECT_EQ(ChildWindowFromPoint(main_, POINT{160, 64}), disabled);
  EnableWindow(main_, FALSE);  // a disabled top-level window takes nothing
  events.clear();
  EXPECT_TRUE(HandheldDriver::tap(30, 46));
  EXPECT_TRUE(events.empty());
  EnableWindow(main_, TRUE);
  EXPECT_EQ(WindowFromPoint(POINT{160, 40}), main_);
  DestroyWindow(hidden);
}

// A group box made before the control it frames, as a dialog template
// makes it, lets the pen through: to the control, else to the parent.
TEST_F(InputTest, ATapInsideAGroupBoxReachesWhatItFrames) {
  HWND frame = CreateWindowExW(0, u"Button", u"Band", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 120, 100, 110, 60, main_,
                               nullptr, nullptr, nullptr);
  HWND inside = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 130, 120, 80, 20, main_, nullptr, nullptr,
                                nullptr);
  ASSERT_TRUE(frame && inside);
  EXPECT_TRUE(HandheldDriver::tap(150, 156));
  auto got = eventsOf(inside);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(WindowFromPoint(POINT{150, 156}), inside);
  EXPECT_EQ(WindowFromPoint(POINT{220, 180}), main_);
  DestroyWindow(inside);
  DestroyWindow(frame);
}

TEST_F(InputTest, TheCaptureKeepsTheDragAndAControlChangesStateOnlyWhenReleasedOnIt) {
  EXPECT_TRUE(HandheldDriver::tap(20, 40));
  EXPECT_EQ(GetWindowLongPtrW(box_, GWL_USERDATA), 1);
  EXPECT_EQ(GetCapture(), nullptr);

  // Down on the toggle, dragged over the field and released there: every
  // move and the release go to the toggle, in its own coordinates.
  events.clear();
  EXPECT_TRUE(HandheldDriver::drag(20, 40, 60, 90, 2));
  EXPECT_TRUE(eventsOf(field_).empty());
  auto got = eventsOf(box_);
  ASSERT_EQ(got.size(), 5u);  // down, two moves, up, capture changed
  EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[1].lParam, at(30, 29));  // (40, 65) on the screen
  EXPECT_EQ(got[2].lParam, at(50, 54));  // (60, 90): over the field
  EXPECT_EQ(got[3].message, WM_LBUTTONUP);
  EXPECT_EQ(got[4].message, WM_CAPTURECHANGED);
  EXPECT_EQ(GetWindowLongPtrW(box_, GWL_USERDATA), 1);  // released outside: unchanged

  // The cancel-mode message ends a capture.
  EXPECT_TRUE(HandheldDriver::press(20, 40));
  EXPECT_EQ(GetCapture(), box_);
  SendMessageW(box_, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  events.clear();
  EXPECT_TRUE(HandheldDriver::release(60, 90));
  ASSERT_EQ(eventsOf(field_).size(), 1u);
  EXPECT_EQ(eventsOf(field_)[0].message, WM_LBUTTONUP);
}

TEST_F(InputTest, FocusChangesTellBothWindowsAndKeysGoToTheFocus) {
  EXPECT_EQ(GetActiveWindow(), main_);
  EXPECT_EQ(GetForegroundWindow(), main_);
  EXPECT_EQ(GetFocus(), main_);  // the activated window took it
  events.clear();
  EXPECT_EQ(SetFocus(field_), main_);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].window, main_);
  EXPECT_EQ(events[0].message, WM_KILLFOCUS);
  EXPECT_EQ(events[0].wParam, reinterpret_cast<WPARAM>(field_));
  EXPECT_EQ(events[1].window, field_);
  EXPECT_EQ(events[1].message, WM_SETFOCUS);
  EXPECT_EQ(events[1].wParam, reinterpret_cast<WPARAM>(main_));
  EXPECT_EQ(GetFocus(), field_);

  events.clear();
  EXPECT_TRUE(HandheldDriver::key(VK_DOWN));
  auto got = eventsOf(field_);
  ASSERT_EQ(got.size(), 2u);  // no character for an arrow
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(VK_DOWN));
  EXPECT_EQ(got[1].message, WM_KEYUP);
  EXPECT_TRUE(eventsOf(main_).empty());

  // The focus window going takes the focus with it.
  events.clear();
  DestroyWindow(field_);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].message, WM_KILLFOCUS);
  EXPECT_EQ(GetFocus(), nullptr);
  field_ = nullptr;
}

// The help key is the shell's: the foreground window is asked for its help,
// even while one of its children has the focus, in order with the keys
// typed before it; the window never sees the key itself.
TEST_F(InputTest, TheHelpKeyAsksTheForegroundWindowForHelpInOrder) {
  SetFocus(field_);
  events.clear();
  EXPECT_TRUE(hdk::input::key(VK_DOWN, true));
  EXPECT_TRUE(HandheldDriver::key(VK_HELP));
  HandheldDriver::pump();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].window, field_);
  EXPECT_EQ(events[0].message, WM_KEYDOWN);
  EXPECT_EQ(events[1].window, main_);
  EXPECT_EQ(events[1].message, WM_HELP);
  hdk::input::key(VK_DOWN, false);
}

TEST_F(InputTest, TranslateMessageTypesTheCharactersOfKeysWithShift) {
  SetFocus(field_);
  events.clear();
  EXPECT_TRUE(HandheldDriver::type(u"a1B#*\r"));
  EXPECT_TRUE(HandheldDriver::type(u"\u00E9"));  // no key types it: the input panel does
  std::u16string typed;
  for (const auto& e : eventsOf(field_)) {
    if (e.message == WM_CHAR) typed.push_back(static_cast<char16_t>(e.wParam));
  }
  EXPECT_EQ(typed, u"a1B#*\r\u00E9");
  // Each character comes between its key's down and up.
  auto got = eventsOf(field_);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(got[1].message, WM_CHAR);
  EXPECT_EQ(got[2].message, WM_KEYUP);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);

  MSG arrow{field_, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&arrow));
}

TEST_F(InputTest, ActivationMovesBetweenTopLevelWindowsAndATapBringsOneForward) {
  HWND popup = CreateWindowExW(0, u"Probe", u"Popup", WS_POPUP | WS_VISIBLE, 40, 120, 160, 80, nullptr, nullptr,
                               nullptr, nullptr);
  EXPECT_EQ(GetForegroundWindow(), popup);
  ASSERT_GE(eventsOf(main_).size(), 1u);
  EXPECT_EQ(eventsOf(main_)[0].message, WM_ACTIVATE);
  EXPECT_EQ(eventsOf(main_)[0].wParam, static_cast<WPARAM>(WA_INACTIVE));
  EXPECT_EQ(eventsOf(main_)[0].lParam, reinterpret_cast<LPARAM>(popup));

  // A tap where only the main window is: it comes forward and gets the tap.
  events.clear();
  EXPECT_TRUE(HandheldDriver::tap(200, 250));
  EXPECT_EQ(GetForegroundWindow(), main_);
  EXPECT_EQ(GetActiveWindow(), main_);
  auto got = eventsOf(main_);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_ACTIVATE);
  EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(WA_CLICKACTIVE));
  EXPECT_EQ(got[0].lParam, reinterpret_cast<LPARAM>(popup));
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{100, 150}), main_);  // now above the popup

  // Hiding the active window hands the activation on, to the window under
  // it and not to the menu bar that window keeps over the screen (shown
  // without taking the front from it), which would leave the title bar
  // empty; so does closing it.
  HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, u"Probe", u"", WS_POPUP, 0, 294, 240, 26, main_, nullptr, nullptr,
                             nullptr);
  ShowWindow(bar, SW_SHOW);
  EXPECT_EQ(GetForegroundWindow(), main_);
  for (bool destroy : {false, true}) {
    ShowWindow(popup, SW_SHOW);
    SetForegroundWindow(popup);
    EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{100, 150}), popup);
    if (destroy) {
      DestroyWindow(popup);
    } else {
      ShowWindow(popup, SW_HIDE);
      EXPECT_FALSE(IsWindowVisible(popup));
    }
    EXPECT_EQ(GetForegroundWindow(), main_) << (destroy ? "closed" : "hidden");
    EXPECT_EQ(GetActiveWindow(), main_) << (destroy ? "closed" : "hidden");
  }
  DestroyWindow(bar);
}

// A program busy when it is brought to the front reaches that activation only
// after another window has come to the front: what the person sees in front
// stays in front, and the busy program does not take the activation late.
TEST_F(InputTest, AnActivationReachedAfterTheFrontMovedOnLeavesTheWindowInFront) {
  std::promise<HWND> made;
  std::promise<void> go;
  std::promise<HWND> activeAtEnd;
  std::promise<void> looked;
  std::thread busy([&] {
    HWND window = CreateWindowExW(0, u"Probe", u"Busy", WS_POPUP, 0, 26, 240, 268, nullptr, nullptr, nullptr,
                                  nullptr);
    ShowWindow(window, SW_SHOWNA);
    made.set_value(window);
    go.get_future().wait();
    // Everything routed to this thread while it was busy is handled before
    // the quit.
    PostQuitMessage(0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    activeAtEnd.set_value(GetActiveWindow());
    looked.get_future().wait();
    DestroyWindow(window);
  });
  HWND other = made.get_future().get();
  ASSERT_TRUE(SetForegroundWindow(other));
  ASSERT_TRUE(SetForegroundWindow(main_));
  go.set_value();
  EXPECT_EQ(activeAtEnd.get_future().get(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), main_);
  EXPECT_EQ(hdk::input::topLevelWindowAt(POINT{120, 150}), main_);
  looked.set_value();
  busy.join();
}

TEST_F(InputTest, TwoQuickTapsOnAWindowThatWantsThemMakeADoubleTap) {
  HWND twice = CreateWindowExW(0, u"Twice", u"", WS_CHILD | WS_VISIBLE, 150, 10, 40, 40, main_, nullptr, nullptr,
                               nullptr);
  auto downs = [&] {
    std::vector<UINT> kinds;
    for (const auto& e : eventsOf(twice)) {
      if (e.message == WM_LBUTTONDOWN || e.message == WM_LBUTTONDBLCLK) kinds.push_back(e.message);
    }
    return kinds;
  };
  HandheldDriver::tap(160, 40);
  HandheldDriver::advance(GetDoubleClickTime() - 100);
  HandheldDriver::tap(161, 41);
  HandheldDriver::advance(GetDoubleClickTime() + 1);
  HandheldDriver::tap(161, 41);
  EXPECT_EQ(downs(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
  // A hold: the pen-up comes as long after the pen-down as the pen was held.
  events.clear();
  HandheldDriver::hold(160, 40, 1000);
  auto held = eventsOf(twice);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[1].time - held[0].time, 1000);

  // A window without the class style never gets one.
  events.clear();
  HandheldDriver::tap(15, 90);
  HandheldDriver::tap(15, 90);
  for (const auto& e : events) EXPECT_NE(e.message, WM_LBUTTONDBLCLK);
}

// A press that starts a timer due at once, as a key held to become another
// does; the release ends the window's thread.
std::vector<UINT> heldOrder;
bool releaseQueued = false;
LRESULT holder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_TIMER) heldOrder.push_back(message);
  if (message == WM_LBUTTONDOWN) {
    SetCapture(window);
    SetTimer(window, 1, 0, nullptr);
    MSG release;
    releaseQueued = PeekMessageW(&release, window, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) != FALSE;
  }
  if (message == WM_TIMER) KillTimer(window, 1);
  if (message == WM_LBUTTONUP) {
    ReleaseCapture();
    KillTimer(window, 1);
    PostQuitMessage(0);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(InputTest, ATapOnAWindowOfAnotherThreadIsReleasedBeforeATimerItsPressStarted) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = holder;
  windowClass.lpszClassName = u"Holder";
  ASSERT_TRUE(RegisterClassW(&windowClass));
  heldOrder.clear();
  releaseQueued = false;
  std::promise<HWND> made;
  std::thread owner([&made] {
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE, u"Holder", u"Held", WS_VISIBLE, 0, 200, 100, 50, nullptr,
                                  nullptr, nullptr, nullptr);
    made.set_value(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    DestroyWindow(window);
  });
  HWND window = made.get_future().get();
  // The window's thread waits for input: it reaches the press at once.
  const bool tapped = hdk::input::tap(POINT{50, 225});
  if (!tapped) PostMessageW(window, WM_LBUTTONUP, 0, 0);
  owner.join();
  UnregisterClassW(u"Holder", nullptr);
  ASSERT_TRUE(tapped);
  EXPECT_TRUE(releaseQueued);
  EXPECT_EQ(heldOrder, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(InputTest, TheCaretInvertsItsPlaceWhileShownAndPaintingDoesNotSmearIt) {
  HandheldDriver::pump();  // painted
  auto surface = hdk::SurfaceFile::open(hdk::SurfaceFile::nameOfWindow(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(main_))));
  ASSERT_TRUE(surface);
  auto pixel = [&](int x, int y) { return surface->pixels()[static_cast<size_t>(y) * surface->width() + x]; };
  uint32_t before = pixel(120, 30);
  ASSERT_TRUE(CreateCaret(main_, nullptr, 2, 12));
  ASSERT_TRUE(SetCaretPos(120, 30));
  EXPECT_EQ(pixel(120, 30), before);  // created hidden
  ASSERT_TRUE(ShowCaret(main_));
  EXPECT_EQ(pixel(120, 30), before ^ 0xFFFFFFu);
  EXPECT_EQ(pixel(121, 41), before ^ 0xFFFFFFu);
  EXPECT_EQ(pixel(122, 30), before);
  InvalidateRect(main_, nullptr, TRUE);
  HandheldDriver::pump();
  EXPECT_EQ(pixel(120, 30), before ^ 0xFFFFFFu);  // shown again after the paint, once
  SetCaretPos(130, 30);
  EXPECT_EQ(pixel(120, 30), before);
  EXPECT_EQ(pixel(130, 30), before ^ 0xFFFFFFu);
  POINT place{};
  EXPECT_TRUE(GetCaretPos(&place));
  EXPECT_EQ(place.x, 130);
  HideCaret(main_);
  EXPECT_EQ(pixel(130, 30), before);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(ShowCaret(main_));
}

TEST_F(InputTest, TheTitleBarsOkButtonSendsIdokToTheForegroundWindowThatAsksForIt) {
  POINT ok{(hdk::titlebar::kOkButton.left + hdk::titlebar::kOkButton.right) / 2,
           (hdk::titlebar::kOkButton.top + hdk::titlebar::kOkButton.bottom) / 2};
  auto commands = [&] {
    int n = 0;
    for (const auto& e : eventsOf(main_)) n += e.message == WM_COMMAND && e.wParam == IDOK && e.lParam == 0;
    return n;
  };
  EXPECT_FALSE(HandheldDriver::tap(ok.x, ok.y));  // no OK button without the style
  SetWindowLongW(main_, GWL_EXSTYLE, static_cast<LONG>(WS_EX_CAPTIONOKBTN));
  EXPECT_TRUE(HandheldDriver::tap(ok.x, ok.y));
  EXPECT_EQ(commands(), 1);
  // The command comes in order with the input before it: a key pressed
  // before the tap reaches the window first.
  events.clear();
  ASSERT_TRUE(hdk::input::key(VK_DOWN, true));
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Down, ok));
  ASSERT_TRUE(hdk::input::pen(hdk::input::Pen::Up, ok));
  HandheldDriver::pump();
  std::vector<UINT> order;
  for (const auto& e : eventsOf(main_)) {
    if (e.message == WM_KEYDOWN || (e.message == WM_COMMAND && e.wParam == IDOK)) order.push_back(e.message);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_COMMAND}));
  ASSERT_TRUE(hdk::input::key(VK_DOWN, false));
  HandheldDriver::pump();
  EXPECT_FALSE(HandheldDriver::tap(20, 10));  // the title, not the button
  // Pressed, then lifted away from it: nothing, and the lift reaches no window.
  events.clear();
  EXPECT_TRUE(HandheldDriver::press(ok.x, ok.y));
  EXPECT_TRUE(HandheldDriver::release(30, 46));
  EXPECT_EQ(commands(), 0);
  EXPECT_TRUE(eventsOf(box_).empty());
  // A hidden title bar has no button: the window under it gets the tap.
  hdk::titlebar::show(false);
  MoveWindow(main_, 0, 0, 240, 320, FALSE);
  EXPECT_TRUE(HandheldDriver::tap(ok.x, ok.y));
  EXPECT_EQ(commands(), 0);
  ASSERT_FALSE(eventsOf(main_).empty());
  EXPECT_EQ(eventsOf(main_)[0].message, WM_LBUTTONDOWN);
  hdk::titlebar::show(true);
}

TEST(Keyboard, EveryCharacterAKeyTypesComesBackFromThatKey) {
  int typable = 0;
  for (char16_t c = 1; c < 0x80; ++c) {
    auto stroke = hdk::keyboard::keyFor(c);
    if (!stroke) continue;
    ++typable;
    EXPECT_EQ(hdk::keyboard::characterOf(stroke->virtualKey, stroke->shift), c) << static_cast<int>(c);
  }
  // Letters, digits, space and the punctuation of a US keyboard, with
  // return, backspace, tab and escape.
  EXPECT_EQ(typable, 26 * 2 + 10 + 1 + 32 + 4);
  EXPECT_FALSE(hdk::keyboard::keyFor(u'\u00E9'));
  EXPECT_FALSE(hdk::keyboard::characterOf(VK_LEFT, false));
  EXPECT_EQ(hdk::keyboard::characterOf(VK_NUMPAD0 + 7, true), u'7');
}

}  // namespace
