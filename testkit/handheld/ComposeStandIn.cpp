// A test-only plug-in module that stands in for the module windows that use
// the phone book (the compose window's chooser, a contact picker) and for the
// person who opens a service: loaded by the main program from its command
// line, it opens a hidden window the test posts its requests to, and it tells
// the test through the handheld's log what came back from the phone book.
#include <algorithm>
#include <string>

#include "ContactRules.h"
#include "Device.h"
#include "Library.h"
#include "PhoneBook.h"
#include "SimFolder.h"
#include "hdk/DeviceLog.h"
#include "hdk/Input.h"
#include "hdk/ModuleExports.h"
#include "hdk/Text.h"
#include "win32/commandbar.h"
#include "win32/modules.h"
#include "win32/prsht.h"
#include "win32/tabctrl.h"
#include "win32/user.h"

#include "ComposeStandInCodes.h"

namespace {

void note(const std::u16string& text) { hdk::appendDeviceLog("standin", text); }

std::u16string describe(GSM::Contact* contact) {
  if (contact == nullptr) return u"(none)";
  std::u16string text = contact->getName(8, 0, true, nullptr);
  return text + u"=" + phonebook::DefaultNumber(contact);
}

class Receiver : public GSM::PhoneBook {
 public:
  void eventFolderChanged(GSM::Folder* folder) override {
    if (folder != GSM::PhoneBook::getFolder(GSM::PhoneBook::cRecipientFolder)) return;
    std::u16string text = u"recipients";
    for (int i = 0; i < folder->size(); ++i) text += u" " + describe(folder->get(i));
    note(text);
  }
  void eventPickedContact(GSM::Contact* contact) override { note(u"picked " + describe(contact)); }
};

Receiver* receiver = nullptr;
HWND composeWindow = nullptr;

HWND composeOwner() {
  if (composeWindow == nullptr || !IsWindow(composeWindow)) {
    composeWindow = CreateWindowExW(0, u"STATIC", u"Compose stand-in", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  return composeWindow;
}

// The command bar of a window: its child, or a window it owns in the
// shell's menu-bar area.
HWND commandBarOf(HWND window) {
  if (window == nullptr) return nullptr;
  if (HWND bar = GetDlgItem(window, composestandin::kCommandBarId)) return bar;
  struct Search {
    HWND owner;
    HWND bar;
  } search{window, nullptr};
  EnumWindows(
      [](HWND candidate, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<Search*>(parameter);
        WCHAR name[64] = {};
        GetClassNameW(candidate, name, 64);
        if (GetParent(candidate) != s->owner || std::u16string(name) != u"ToolbarWindow32") return TRUE;
        s->bar = candidate;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.bar;
}

bool isOfClass(HWND window, const std::u16string& className) {
  WCHAR name[32] = {};
  GetClassNameW(window, name, 32);
  return name == className;
}

bool isPropertySheet(HWND window) { return isOfClass(window, u"PropertySheet"); }

// A tap, as a person's, on the command-bar button of the window in front
// (whose bar lies in the shell's menu-bar area, where only this process knows
// its buttons' places).
bool tapCommand(int command) {
  HWND front = GetForegroundWindow();
  if (front == nullptr) return false;
  // A property sheet's page has its own bar.
  HWND page = isPropertySheet(front) ? PropSheet_GetCurrentPageHwnd(front) : nullptr;
  HWND bar = page != nullptr ? commandBarOf(page) : nullptr;
  if (bar == nullptr) bar = commandBarOf(front);
  RECT r{};
  if (bar == nullptr || !SendMessageW(bar, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&r)) ||
      r.right <= r.left) {
    return false;
  }
  POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(bar, &middle);
  // After this request returns, so that the tap finds the queue free.
  const bool down = hdk::input::pen(hdk::input::Pen::Down, middle);
  return hdk::input::pen(hdk::input::Pen::Up, middle) && down;
}

// A tap, as a person's, on a tab of the property sheet shown.
bool tapTab(int index) {
  HWND sheet = FindWindowW(u"PropertySheet", nullptr);
  HWND tabs = sheet != nullptr ? PropSheet_GetTabControl(sheet) : nullptr;
  RECT r{};
  if (tabs == nullptr || !SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
    return false;
  }
  // Tabs wider than the control show in part: the tap goes to the part shown,
  // left of the scroll arrows at the row's end when the tabs do not all fit.
  RECT client{};
  GetClientRect(tabs, &client);
  RECT first{}, last{};
  const auto count = static_cast<WPARAM>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(tabs, TCM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
  const bool arrows = first.left < client.left || last.right > client.right;
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int shownRight = client.right - (arrows ? 2 * arrow : 0);
  POINT middle{};
  if (arrows && (r.right <= client.left || r.left >= shownRight)) {
    // Out of sight: the arrow toward it scrolls the row, and the next ask taps.
    middle = {r.right <= client.left ? shownRight + arrow / 2 : shownRight + arrow + arrow / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tabs, &middle);
    hdk::input::pen(hdk::input::Pen::Down, middle);
    hdk::input::pen(hdk::input::Pen::Up, middle);
    return false;
  }
  r.left = std::max(r.left, client.left);
  r.right = std::min(r.right, static_cast<LONG>(shownRight));
  if (r.right <= r.left) return false;
  middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs, &middle);
  const bool down = hdk::input::pen(hdk::input::Pen::Down, middle);
  return hdk::input::pen(hdk::input::Pen::Up, middle) && down;
}

LRESULT driverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case composestandin::kOpenService:
      note(u"service " + hdk::fromUtf8(std::to_string(wParam)) + u" " +
           (GSM::executeService(static_cast<GSM::ServiceId>(wParam)).isOk() ? u"opened" : u"refused"));
      return 0;
    case composestandin::kChooseRecipients:
      if (GSM::Folder* folder = GSM::PhoneBook::getFolder(GSM::PhoneBook::cRecipientFolder)) {
        folder->clear();
        folder->edit(composeOwner());
      }
      return 0;
    case composestandin::kPickContact:
      receiver->pickContact(composeOwner(), u"Pick a contact");
      return 0;
    case composestandin::kReportControl: {
      // What a control of the page in front shows.
      // A dialog in front of a sheet first.
      HWND control = GetDlgItem(GetForegroundWindow(), static_cast<int>(wParam));
      HWND sheet = control == nullptr ? FindWindowW(u"PropertySheet", nullptr) : nullptr;
      HWND page = sheet != nullptr ? PropSheet_GetCurrentPageHwnd(sheet) : nullptr;
      if (page != nullptr) control = GetDlgItem(page, static_cast<int>(wParam));
      WCHAR text[128] = {};
      if (control != nullptr) GetWindowTextW(control, text, 128);
      WCHAR kind[32] = {};
      if (control != nullptr) GetClassNameW(control, kind, 32);
      std::u16string shown = text;
      // A combo box shows its chosen item.
      if (std::u16string(kind) == u"ComboBox") shown = hdk::fromUtf8(std::to_string(SendMessageW(control, CB_GETCURSEL, 0, 0)));
      // A list box its selected row.
      if (std::u16string(kind) == u"ListBox") shown = hdk::fromUtf8(std::to_string(SendMessageW(control, LB_GETCURSEL, 0, 0)));
      RECT screen{};
      if (control != nullptr) GetWindowRect(control, &screen);
      note(u"control " + hdk::fromUtf8(std::to_string(wParam)) + u" = " + shown + u" @" +
           hdk::fromUtf8(std::to_string(screen.left) + "," + std::to_string(screen.top)));
      return 0;
    }
    case composestandin::kReportState: {
      bool yes = false;
      if (wParam == composestandin::kRegistered) {
        // 27.007 +CREG: 1 home network, 5 roaming.
        const int status = GSM::device.getNetStatus(GSM::Device::cGsm);
        yes = status == 1 || status == 5;
      } else if (wParam == composestandin::kSimPhoneBookReady) {
        GSM::SimFolder* folder = GSM::PhoneBook::getSimFolder();
        const int state = folder != nullptr ? folder->getState() : 0;
        yes = state == 2 || state == 3;
      } else if (wParam == composestandin::kDeviceReady) {
        yes = GSM::device.getStatus() >= 17;
      }
      note(u"state " + hdk::fromUtf8(std::to_string(wParam)) + (yes ? u" yes" : u" no"));
      return 0;
    }
    case composestandin::kReportOperator: {
      const WCHAR* code = GSM::device.getInformation(GSM::Device::cOperatorNumeric);
      note(u"operator " + std::u16string(code != nullptr ? code : u""));
      return 0;
    }
    case composestandin::kReportSimEntry: {
      GSM::SimFolder* folder = GSM::PhoneBook::getSimFolder();
      GSM::Contact* entry = folder != nullptr ? folder->get(static_cast<int>(wParam)) : nullptr;
      const WCHAR* name = entry != nullptr ? entry->getName(3, 0, false, nullptr) : nullptr;
      note(u"sim entry " + hdk::fromUtf8(std::to_string(wParam)) + u" = " + (name != nullptr ? name : u"") + u"|" +
           (entry != nullptr ? phonebook::DefaultNumber(entry) : u""));
      return 0;
    }
    case composestandin::kTapTab:
      note(tapTab(static_cast<int>(wParam)) ? u"tab tapped" : u"tab missing");
      return 0;
    case composestandin::kTapCommand:
      note(tapCommand(static_cast<int>(wParam)) ? u"tapped" : u"no such button");
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void open() {
  if (receiver != nullptr) return;
  receiver = new Receiver();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = driverProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = composestandin::kWindowClass;
  RegisterClassW(&windowClass);
  CreateWindowExW(0, composestandin::kWindowClass, composestandin::kWindowTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                  GetModuleHandleW(nullptr), nullptr);
  note(u"ready");
}

}  // namespace

HDK_EXPORT_TABLE(HDK_EXPORT("?open@@YAXXZ", open));
