// Property sheets: pages made on first show, the order of the notifications
// pages see, refusals, OK and Cancel, the callback and the modal run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandheldDriver.h"
#include "TempDevice.h"
#include "controls/SheetLink.h"
#include "sheets.h"
#include "win32/prsht.h"
#include "win32/tabctrl.h"

namespace hdk::testing {
namespace {

struct Event {
  int page;
  std::string what;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.page << ":" << e.what; }

// A page record with the caller's own data after the platform's fields.
struct PageRecord {
  PROPSHEETPAGEW page;
  int tag;
};

std::vector<Event> events;
int refuseKillActive = 0;  // the page that refuses to be left
int refuseApply = 0;
int initTag = 0;

std::string nameOf(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "set-active";
    case PSN_KILLACTIVE: return "kill-active";
    case PSN_APPLY: return "apply";
    case PSN_RESET: return "reset";
    case PSN_QUERYCANCEL: return "query-cancel";
    default: return "other";
  }
}

INT_PTR pageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const PageRecord*>(lParam);
    SetWindowLongPtrW(page, DWLP_USER, record->page.lParam);
    initTag = record->tag;
    events.push_back({static_cast<int>(record->page.lParam), "init"});
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    int id = static_cast<int>(GetWindowLongPtrW(page, DWLP_USER));
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    events.push_back({id, nameOf(header->code)});
    if (header->code == PSN_KILLACTIVE && id == refuseKillActive) SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    if (header->code == PSN_APPLY && id == refuseApply) SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID);
    return TRUE;
  }
  return FALSE;
}

struct CallbackCall {
  bool hadWindow;
  UINT message;
  bool operator==(const CallbackCall&) const = default;
};
std::vector<CallbackCall> callbackCalls;
DWORD styleAtInitialized = 0;
std::vector<std::pair<UINT, WPARAM>> toPostAtInitialized;
int sheetVersion = 0x20C;
std::u16string linkText;

int sheetCallback(HWND sheet, UINT message, LPARAM lParam) {
  callbackCalls.push_back({sheet != nullptr, message});
  if (message == PSCB_PRECREATE) {
    auto* frame = reinterpret_cast<DLGTEMPLATE*>(lParam);
    frame->style = WS_POPUP | WS_CAPTION;  // hidden until shown
    frame->dwExtendedStyle = 0;
  } else if (message == PSCB_INITIALIZED) {
    styleAtInitialized = static_cast<DWORD>(GetWindowLongW(sheet, GWL_STYLE));
    HWND tab = GetDlgItem(sheet, PSH_TABCONTROL_ID);
    SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | static_cast<LONG>(TCS_BOTTOM));
    for (auto [posted, wParam] : toPostAtInitialized) PostMessageW(sheet, posted, wParam, 0);
  } else if (message == PSCB_GETTITLE) {
    std::u16string title = u"Ringer and redial";
    std::copy(title.begin(), title.end(), reinterpret_cast<WCHAR*>(lParam));
  } else if (message == PSCB_GETLINKTEXT) {
    std::copy(linkText.begin(), linkText.end(), reinterpret_cast<WCHAR*>(lParam));
  } else if (message == PSCB_GETVERSION) {
    return sheetVersion;
  }
  return 0;
}

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    callbackCalls.clear();
    toPostAtInitialized.clear();
    sheetVersion = 0x20C;
    linkText.clear();
    refuseKillActive = refuseApply = 0;
    const int ids[] = {IDD_RINGER, IDD_REDIAL, IDD_VOICEMAIL};
    for (int i = 0; i < 3; ++i) {
      PROPSHEETPAGEW& p = records_[i].page;
      p = {};
      p.dwSize = sizeof(PageRecord);
      p.pszTemplate = MAKEINTRESOURCEW(ids[i]);
      p.pfnDlgProc = pageProcedure;
      p.lParam = ids[i];
      records_[i].tag = 7000 + i;
    }
    header_ = {};
    header_.dwSize = sizeof(header_);
    header_.dwFlags = PSH_PROPSHEETPAGE;
    header_.pszCaption = u"Voice settings";
    header_.nPages = 3;
    header_.ppsp = &records_[0].page;
  }
  void TearDown() override {
    if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
  }

  HWND openModeless() {
    header_.dwFlags |= PSH_MODELESS;
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header_));
    HandheldDriver::pump();
    return sheet_;
  }

  static LRESULT send(HWND sheet, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    LRESULT result = SendMessageW(sheet, message, wParam, lParam);
    HandheldDriver::pump();
    return result;
  }

  TempDevice device_;
  PageRecord records_[3];
  PROPSHEETHEADERW header_;
  HWND sheet_ = nullptr;
};

TEST_F(PropertySheetTest, PagesAreMadeOnFirstShowAndHearTheirChangesInOrder) {
  HWND sheet = openModeless();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(IsWindowVisible(sheet));
  EXPECT_EQ(HandheldDriver::textOf(sheet), u"Voice settings");
  HWND tab = GetDlgItem(sheet, PSH_TABCONTROL_ID);
  ASSERT_TRUE(tab);
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  WCHAR text[32] = {};
  TCITEMW item{TCIF_TEXT, 0, 0, text, 32, 0, 0};
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string_view(text), u"Redial");  // the template's caption

  // Only the first page exists, as a visible child holding the record's copy.
  HWND first = PropSheet_GetCurrentPageHwnd(sheet);
  ASSERT_TRUE(first);
  EXPECT_EQ(GetParent(first), sheet);
  EXPECT_TRUE(GetWindowLongW(first, GWL_STYLE) & WS_CHILD);
  EXPECT_FALSE(GetWindowLongW(first, GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_EQ(initTag, 7000);
  EXPECT_EQ(SendMessageW(sheet, PSM_INDEXTOHWND, 1, 0), 0);
  EXPECT_EQ(events, (std::vector<Event>{{IDD_RINGER, "init"}, {IDD_RINGER, "set-active"}}));

  events.clear();
  EXPECT_TRUE(send(sheet, PSM_SETCURSEL, 1));
  HWND second = PropSheet_GetCurrentPageHwnd(sheet);
  EXPECT_NE(second, first);
  EXPECT_FALSE(IsWindowVisible(first));
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(initTag, 7001);
  EXPECT_EQ(events, (std::vector<Event>{{IDD_RINGER, "kill-active"}, {IDD_REDIAL, "init"}, {IDD_REDIAL, "set-active"}}));

  // The page lies below the tabs, and a tap on it reaches its controls.
  RECT pageRect, tabRect, sheetRect;
  GetWindowRect(second, &pageRect);
  GetWindowRect(tab, &tabRect);
  GetWindowRect(sheet, &sheetRect);
  EXPECT_EQ(tabRect.top, sheetRect.top);
  EXPECT_EQ(pageRect.top, tabRect.bottom);
  EXPECT_EQ(pageRect.bottom, sheetRect.bottom);
  RECT tries;
  GetWindowRect(GetDlgItem(second, IDC_TRIES), &tries);
  HandheldDriver::tap(tries.left + 2, tries.top + 2);
  EXPECT_EQ(GetFocus(), GetDlgItem(second, IDC_TRIES));

  // A page that refuses to be left keeps both a message and a tap out.
  events.clear();
  refuseKillActive = IDD_REDIAL;
  EXPECT_FALSE(send(sheet, PSM_SETCURSEL, 0));
  RECT firstTab;
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstTab)));
  MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&firstTab), 2);
  HandheldDriver::tap((firstTab.left + firstTab.right) / 2, (firstTab.top + firstTab.bottom) / 2);
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), second);
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(events, (std::vector<Event>{{IDD_REDIAL, "kill-active"}, {IDD_REDIAL, "kill-active"}}));

  // Once it lets go, the tap goes back to the page made before, not made again.
  events.clear();
  refuseKillActive = 0;
  HandheldDriver::tap((firstTab.left + firstTab.right) / 2, (firstTab.top + firstTab.bottom) / 2);
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), first);
  EXPECT_EQ(events, (std::vector<Event>{{IDD_REDIAL, "kill-active"}, {IDD_RINGER, "set-active"}}));

  // OK: the current page is left, every page made applies; the third,
  // never shown, hears nothing. A modeless sheet then has no current page.
  events.clear();
  // The sheet's handling of its OK command, as the title bar's ok gives it
  // (the tap itself is the title bar's test's).
  send(sheet, WM_COMMAND, IDOK);
  EXPECT_EQ(events, (std::vector<Event>{{IDD_RINGER, "kill-active"}, {IDD_RINGER, "apply"}, {IDD_REDIAL, "apply"}}));
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), nullptr);
}

TEST_F(PropertySheetTest, ARefusedApplyKeepsTheSheetOnThatPage) {
  HWND sheet = openModeless();
  send(sheet, PSM_SETCURSEL, 1);
  send(sheet, PSM_SETCURSEL, 0);
  events.clear();
  refuseApply = IDD_REDIAL;
  EXPECT_FALSE(send(sheet, PSM_PRESSBUTTON, PSBTN_OK));
  EXPECT_EQ(events, (std::vector<Event>{{IDD_RINGER, "kill-active"},
                                        {IDD_RINGER, "apply"},
                                        {IDD_REDIAL, "apply"},
                                        {IDD_REDIAL, "set-active"}}));
  EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(PropSheet_GetCurrentPageHwnd(sheet)), 0), 1);
}

TEST_F(PropertySheetTest, ModalSheetRunsUntilOkWithTheCallbackShapingIt) {
  header_.dwFlags |= PSH_USECALLBACK;
  header_.pfnCallback = sheetCallback;
  header_.pszCaption = MAKEINTRESOURCEW(IDS_SHEET_CAPTION);
  header_.nStartPage = 2;
  toPostAtInitialized = {{PSM_SETCURSEL, 0}, {PSM_PRESSBUTTON, PSBTN_OK}};
  EXPECT_EQ(PropertySheetW(&header_), 1);
  EXPECT_EQ(callbackCalls, (std::vector<CallbackCall>{{false, PSCB_GETVERSION},
                                                      {false, PSCB_PRECREATE},
                                                      {true, PSCB_INITIALIZED},
                                                      {true, PSCB_GETTITLE},
                                                      {true, PSCB_GETLINKTEXT}}));
  EXPECT_EQ(styleAtInitialized & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION);
  EXPECT_EQ(events, (std::vector<Event>{{IDD_VOICEMAIL, "init"},
                                        {IDD_VOICEMAIL, "set-active"},
                                        {IDD_VOICEMAIL, "kill-active"},
                                        {IDD_RINGER, "init"},
                                        {IDD_RINGER, "set-active"},
                                        {IDD_RINGER, "kill-active"},
                                        {IDD_RINGER, "apply"},
                                        {IDD_VOICEMAIL, "apply"}}));
}

TEST_F(PropertySheetTest, CancelResetsEveryPageMadeAndEndsTheModalRunWithZero) {
  header_.dwFlags |= PSH_USECALLBACK;
  header_.pfnCallback = sheetCallback;
  toPostAtInitialized = {{PSM_PRESSBUTTON, PSBTN_CANCEL}};
  EXPECT_EQ(PropertySheetW(&header_), 0);
  EXPECT_EQ(events, (std::vector<Event>{{IDD_RINGER, "init"},
                                        {IDD_RINGER, "set-active"},
                                        {IDD_RINGER, "query-cancel"},
                                        {IDD_RINGER, "reset"}}));
}

// Return does what the sheet's OK does, Escape what its Cancel does.
TEST_F(PropertySheetTest, ReturnAndEscapeAreTheSheetsOkAndCancel) {
  struct Case {
    WPARAM key;
    INT_PTR result;
    const char* last;
  };
  for (const Case& c : {Case{VK_RETURN, 1, "apply"}, Case{VK_ESCAPE, 0, "reset"}}) {
    events.clear();
    header_.dwFlags |= PSH_USECALLBACK;
    header_.pfnCallback = sheetCallback;
    toPostAtInitialized = {{WM_KEYDOWN, c.key}};
    EXPECT_EQ(PropertySheetW(&header_), c.result) << c.last;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (Event{IDD_RINGER, c.last}));
  }
}

TEST_F(PropertySheetTest, TitleFromTheCallbackSitsAboveBottomTabs) {
  header_.dwFlags |= PSH_USECALLBACK | PSH_MODELESS;
  header_.pfnCallback = sheetCallback;
  linkText = u"More settings are in the <file:\\Windows\\remnet{Connections}> folder of the handheld.";
  sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header_));
  ASSERT_TRUE(sheet_);
  HandheldDriver::pump();
  EXPECT_FALSE(IsWindowVisible(sheet_));  // the pre-create style has no WS_VISIBLE
  HWND tab = PropSheet_GetTabControl(sheet_);
  RECT tabRect, item, page, sheetRect;
  GetWindowRect(tab, &tabRect);
  GetWindowRect(sheet_, &sheetRect);
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(tabRect.bottom, sheetRect.bottom);  // tabs along the bottom
  EXPECT_EQ(item.bottom, tabRect.bottom - tabRect.top);
  GetWindowRect(PropSheet_GetCurrentPageHwnd(sheet_), &page);
  EXPECT_GT(page.top, sheetRect.top);  // the title strip comes first

  // The link text's line lies between the page and the tabs.
  POINT below{page.left + 2, page.bottom + 2};
  ScreenToClient(sheet_, &below);
  HWND link = ChildWindowFromPoint(sheet_, below);
  ASSERT_TRUE(link);
  EXPECT_EQ(HandheldDriver::textOf(link), linkText);
  RECT line;
  GetWindowRect(link, &line);
  EXPECT_EQ(line.top, page.bottom);
  EXPECT_EQ(line.bottom, tabRect.top);
  // Too long for one line of the screen: it wraps onto a second.
  HDC screen = GetDC(nullptr);
  SelectObject(screen, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW font{};
  GetTextMetricsW(screen, &font);
  ReleaseDC(nullptr, screen);
  EXPECT_GE(line.bottom - line.top, 2 * font.tmHeight);
}

// The link markup "<target{label}>" shows its label as a link; markup left
// open is text.
TEST(SheetLinkText, MarkupBecomesRunsOfTextAndLinks) {
  using hdk::user::controls::linkRuns;
  struct Case {
    std::u16string text;
    std::vector<std::pair<std::u16string, bool>> runs;
  };
  const Case cases[] = {
      {u"Plain", {{u"Plain", false}}},
      {u"Go to the <file:\\x{Connections}> folder.", {{u"Go to the ", false}, {u"Connections", true}, {u" folder.", false}}},
      {u"<a{One}><b{Two}>", {{u"One", true}, {u"Two", true}}},
      {u"Open <file:\\x{Connections folder.", {{u"Open <file:\\x{Connections folder.", false}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::u16string, bool>> runs;
    for (const auto& run : linkRuns(c.text)) runs.emplace_back(run.text, run.link);
    EXPECT_EQ(runs, c.runs);
  }
}

TEST_F(PropertySheetTest, AnOlderProgramIsNotAskedForTexts) {
  header_.dwFlags |= PSH_USECALLBACK | PSH_MODELESS;
  header_.pfnCallback = sheetCallback;
  sheetVersion = 0;
  sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header_));
  ASSERT_TRUE(sheet_);
  EXPECT_EQ(callbackCalls, (std::vector<CallbackCall>{
                               {false, PSCB_GETVERSION}, {false, PSCB_PRECREATE}, {true, PSCB_INITIALIZED}}));
  RECT page, sheetRect;
  GetWindowRect(PropSheet_GetCurrentPageHwnd(sheet_), &page);
  GetWindowRect(sheet_, &sheetRect);
  EXPECT_EQ(page.top, sheetRect.top);  // no title strip
}

TEST_F(PropertySheetTest, PagesAddedAndRemovedByHandle) {
  HWND sheet = openModeless();
  PROPSHEETPAGEW extra = records_[2].page;
  extra.dwSize = sizeof(PROPSHEETPAGEW);
  extra.dwFlags = PSP_USETITLE;
  extra.pszTitle = u"Numbers";
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(&extra);
  ASSERT_TRUE(handle);
  EXPECT_TRUE(send(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle)));
  HWND tab = PropSheet_GetTabControl(sheet);
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(sheet, PSM_PAGETOINDEX, 0, reinterpret_cast<LPARAM>(handle)), 3);
  EXPECT_TRUE(send(sheet, PSM_SETCURSEL, 0, reinterpret_cast<LPARAM>(handle)));
  HWND shown = PropSheet_GetCurrentPageHwnd(sheet);
  EXPECT_TRUE(send(sheet, PSM_REMOVEPAGE, 0, reinterpret_cast<LPARAM>(handle)));
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(PropSheet_GetCurrentPageHwnd(sheet)), 0), 2);
  EXPECT_FALSE(send(sheet, PSM_SETCURSEL, 9));
  EXPECT_FALSE(send(sheet, PSM_REMOVEPAGE, 9));
}

TEST_F(PropertySheetTest, ThePageShownTakesTheFocusAndWhatIsTyped) {
  HWND sheet = openModeless();
  HWND page = PropSheet_GetCurrentPageHwnd(sheet);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_VOLUME));  // the page's first tab stop
  send(sheet, PSM_SETCURSEL, 2);
  HWND voicemail = PropSheet_GetCurrentPageHwnd(sheet);
  EXPECT_EQ(GetFocus(), GetDlgItem(voicemail, IDC_NUMBER));
  HandheldDriver::type(u"12");
  EXPECT_EQ(HandheldDriver::textOf(GetDlgItem(voicemail, IDC_NUMBER)), u"12");
}

TEST_F(PropertySheetTest, BadHeadersAreRefused) {
  PROPSHEETHEADERW shortHeader = header_;
  shortHeader.dwSize = 8;
  EXPECT_EQ(PropertySheetW(&shortHeader), -1);
  records_[1].page.pszTemplate = MAKEINTRESOURCEW(999);  // no such template: the sheet skips to one that exists
  header_.nStartPage = 1;
  EXPECT_TRUE(openModeless());
  EXPECT_EQ(SendMessageW(sheet_, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(PropSheet_GetCurrentPageHwnd(sheet_)), 0), 2);
}

}  // namespace
}  // namespace hdk::testing
