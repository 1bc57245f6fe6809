#include "PhoneTestSupport.h"

#include <map>

#include "SharedWindows.h"
#include "StatusStripMenu.h"
#include "VoiceIds.h"
#include "hdk/TitleBar.h"
#include "win32/aygshell.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace voicetest {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;

shelltest::DiskContents WithVoiceModule() {
  shelltest::DiskContents disk;
  // With the product-information library the jacket disk carries for the
  // modules' Info.
  disk.modules = {"Launcher.hdm", "Statusstrip.hdm", "Voice.hdm",   "PhoneBook.hdm",
                  "Sms.hdm",      "Carrierset.hdm",  "Aboutbox.dll"};
  disk.built = {"Voice.hdm"};
  return disk;
}

HWND SimpleView(RECT* place) {
  HWND view = nullptr;
  waitUntil([&] { return (view = MainProgramFixture::findWindow(kSimpleViewClass, u"", place, WS_CHILD)) != nullptr; });
  return view;
}

HWND PhoneWindowOf(HWND view) {
  auto record = hdk::user::SharedWindows::find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(view)));
  return record ? reinterpret_cast<HWND>(static_cast<uintptr_t>(record->parent)) : nullptr;
}

namespace {

// Line 1 of the carried skins' display, where the number being typed shows
// (line 2 below it runs a ticker on its own time).
constexpr RECT kDisplayLine1{16, 14, 224, 42};

std::vector<uint32_t> DisplayLine1(const RECT& view) {
  const std::vector<uint32_t> screen = shelltest::screenPixels();
  std::vector<uint32_t> line;
  for (int y = view.top + kDisplayLine1.top; y < view.top + kDisplayLine1.bottom; ++y) {
    for (int x = view.left + kDisplayLine1.left; x < view.left + kDisplayLine1.right; ++x) {
      const size_t at = static_cast<size_t>(y * 240 + x);
      line.push_back(at < screen.size() ? screen[at] : 0);
    }
  }
  return line;
}

}  // namespace

namespace {

// The middle of each key of the carried skins, in the view.
POINT SkinKeyPlace(char16_t key) {
  static const std::map<char16_t, POINT> places = {
      {u'1', {46, 165}},  {u'2', {120, 165}}, {u'3', {194, 165}}, {u'4', {46, 195}},  {u'5', {120, 195}},
      {u'6', {194, 195}}, {u'7', {46, 225}},  {u'8', {120, 225}}, {u'9', {194, 225}}, {u'*', {46, 253}},
      {u'0', {120, 253}}, {u'#', {194, 253}}, {u'S', {38, 93}},   {u'E', {202, 93}},
  };
  return places.at(key);
}

bool TapSkinKeyOf(const RECT& view, char16_t key) {
  // A pen still down from the tap before (one that opened the phone) would
  // take this tap as its own: a person lifts it first.
  if (!waitUntil([] { return !shelltest::penHeld(); })) return false;
  const POINT at = SkinKeyPlace(key);
  return MainProgramFixture::tapAt(view.left + at.x, view.top + at.y);
}

}  // namespace

bool TapSkinKey(char16_t key) {
  RECT view{};
  return SimpleView(&view) && TapSkinKeyOf(view, key);
}

bool TapSkinKeys(const std::u16string& keys) {
  RECT view{};
  if (!SimpleView(&view)) return false;
  for (char16_t key : keys) {
    const bool typed = key != u'S' && key != u'E';
    const std::vector<uint32_t> before = typed ? DisplayLine1(view) : std::vector<uint32_t>();
    if (!TapSkinKeyOf(view, key)) return false;
    // A person taps the next key once the display shows this one: a tap goes
    // to whatever is under the pen at its moment.
    if (typed && !waitUntil([&] { return !shelltest::penHeld() && DisplayLine1(view) != before; })) return false;
  }
  return true;
}

bool OpenSimplePhone(MainProgramFixture& handheld, const char* clockScale) {
  handheld.start("Voice.hdm", clockScale);
  HWND view = SimpleView();
  return view && waitUntil([&] { return GetForegroundWindow() == PhoneWindowOf(view); });
}

bool OpenPhone(MainProgramFixture& handheld, const char* clockScale) {
  // The phone starts in the simple view.
  return OpenSimplePhone(handheld, clockScale) && ShowAdvancedView();
}

bool ShowAdvancedView() {
  // Tools, Advanced Mode (the fifth of its six items).
  if (!ChooseFromTools(4)) return false;
  RECT toolbar{};
  return PhoneToolbar(toolbar) && showsText(u"No missed calls.") && PhoneInFront();
}

std::vector<hdk::sim::Call> ModemCalls(MainProgramFixture& handheld) {
  return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().calls.sorted(); });
}

bool ModemHasCall(MainProgramFixture& handheld, const std::string& number, int stat) {
  return waitUntil([&] {
    for (const auto& call : ModemCalls(handheld)) {
      if (call.number == number && (stat < 0 || call.stat == stat)) return true;
    }
    return false;
  });
}

bool ModemHasNoCall(MainProgramFixture& handheld) {
  return waitUntil([&] { return ModemCalls(handheld).empty(); });
}

bool RemoteAnswers(MainProgramFixture& handheld, const std::string& number) {
  if (!ModemHasCall(handheld, number, -1)) return false;
  handheld.modem()->withModem([](hdk::sim::Modem& modem) { modem.remoteAnswer(); });
  return ModemHasCall(handheld, number, hdk::sim::callstat::kActive);
}

bool PhoneToolbar(RECT& place) {
  return waitUntil([&] { return MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", &place, WS_CHILD) != nullptr; });
}

namespace {

// The toolbar follows the input panel: it lies above the panel's edge, or
// above the menu bar, with the panel up or down as asked.
bool ToolbarPlaced(RECT& place, bool panelUp) {
  return waitUntil([&] {
    SIPINFO sip{};
    sip.cbSize = sizeof(sip);
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0) || !PhoneToolbar(place)) return false;
    return ((sip.fdwFlags & SIPF_ON) != 0) == panelUp && place.bottom <= sip.rcVisibleDesktop.bottom;
  });
}

}  // namespace

bool InputPanelUp() {
  RECT place{};
  return ToolbarPlaced(place, true);
}

bool TapToolbarButton(int index) {
  RECT place{};
  SIPINFO sip{};
  sip.cbSize = sizeof(sip);
  if (!SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0) || !ToolbarPlaced(place, (sip.fdwFlags & SIPF_ON) != 0)) return false;
  HWND toolbar = MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", nullptr, WS_CHILD);
  const LRESULT size = SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0);
  const int width = LOWORD(size), separator = 6;
  // Call and Hang up, a separator, Speed dial and Redial, a separator, the
  // two volume buttons.
  const int separatorsBefore = index >= 4 ? 2 : index >= 2 ? 1 : 0;
  const int x = place.left + index * width + separatorsBefore * separator + width / 2;
  return MainProgramFixture::tapAt(x, (place.top + place.bottom) / 2 + 1);
}

bool TypeAndCall(MainProgramFixture& handheld, const std::u16string& keys, const std::string& dialled) {
  return MainProgramFixture::type(keys) && CallListShown() && InputPanelUp() && TapToolbarButton(0) &&
         ModemHasCall(handheld, dialled, -1);
}

bool PhoneInFront() {
  return waitUntil([] {
    HWND toolbar = MainProgramFixture::findWindow(TOOLBARCLASSNAMEW, u"", nullptr, WS_CHILD);
    if (!toolbar) return false;
    auto bar = hdk::user::SharedWindows::find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(toolbar)));
    auto dialog = bar ? hdk::user::SharedWindows::find(bar->parent) : std::nullopt;
    return dialog && reinterpret_cast<uintptr_t>(GetForegroundWindow()) == dialog->parent;
  });
}

bool CallListShown() {
  return waitUntil([] { return MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD) != nullptr; });
}

bool CallRowsListed(int rows, bool noneSelected) {
  return waitUntil([&] {
    HWND list = MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD);
    return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == rows &&
           (!noneSelected || SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == -1);
  });
}

bool IdleScreenShown() {
  return waitUntil([] {
    return MainProgramFixture::findWindow(u"Static", u"No missed calls.", nullptr, WS_VISIBLE) != nullptr &&
           !MainProgramFixture::findWindow(WC_LISTVIEWW, u"", nullptr, WS_CHILD | WS_VISIBLE);
  });
}

bool CallListPlace(RECT& place) {
  return waitUntil([&] {
    return MainProgramFixture::findWindow(WC_LISTVIEWW, u"", &place, WS_CHILD | WS_VISIBLE) != nullptr;
  });
}

bool TapCallRow(int row, bool onIcon) {
  RECT list{};
  if (!CallListPlace(list)) return false;
  const int x = onIcon ? list.left + 20 : list.left + 100;
  return MainProgramFixture::tapAt(x, list.top + row * kCallRowHeight + kCallRowHeight / 2);
}

bool ChooseFromTools(int item) {
  return MainProgramFixture::tapMenuBar(12) && tapPopupItem(item, 6);
}

bool CallTimeShown(int row) {
  RECT list{};
  if (!CallListPlace(list)) return false;
  // The time stands at the row's top right, dark on the window colour.
  const int left = list.right - 42, right = list.right - 8;
  const int top = list.top + row * kCallRowHeight + 1, bottom = top + kCallRowHeight / 2;
  return waitUntil([&] {
    const std::vector<uint32_t> screen = shelltest::screenPixels();
    constexpr int kWidth = 240;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const size_t at = static_cast<size_t>(y * kWidth + x);
        if (at < screen.size() && (screen[at] & 0xFF) < 0x40 && ((screen[at] >> 8) & 0xFF) < 0x40) return true;
      }
    }
    return false;
  });
}

bool CallRowPictureIs(int row, uint32_t colour) {
  RECT list{};
  if (!CallListPlace(list)) return false;
  // Inside the handset's bar, left of the row's text.
  const size_t at = static_cast<size_t>((list.top + row * kCallRowHeight + 15) * 240 + list.left + 20);
  return waitUntil([&] {
    const std::vector<uint32_t> screen = shelltest::screenPixels();
    return at < screen.size() && (screen[at] & 0xFFFFFF) == colour;
  });
}

std::string ModemTones(MainProgramFixture& handheld) {
  return handheld.modem()->withModem([](hdk::sim::Modem& modem) { return modem.core().device.tonesSent; });
}

}  // namespace voicetest
