// The help viewer as a person uses it: opened at a topic, scrolled, a link
// within the page followed, closed with OK; the carried pages as they look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HandheldDriver.h"
#include "HelpViewer.h"
#include "TempDevice.h"
#include "hdk/Device.h"
#include "hdk/DrawLog.h"
#include "hdk/Shell.h"
#include "hdk/Text.h"
#include "hdk/TitleBar.h"
#include "win32/commctrl.h"

namespace {

namespace fs = std::filesystem;
using hdk::testing::HandheldDriver;

// A page longer than the screen: a list of links to its own sections, then
// the sections, each with paragraphs and a list.
std::string longPage() {
  // Each section's name is also the first word of its link and of its heading. Words are drawn one
  // at a time, so the tests can look for "Second" alone, both in the contents and at the section.
  std::string page = "<html><head><title>Test Help</title></head><body><h2>Contents</h2><ul>";
  for (const char* name : {"First", "Second", "Third"}) page += "<li><a href=\"#" + std::string(name) + "\">" + name + " topic</a></li>";
  page += "</ul>";
  for (const char* name : {"First", "Second", "Third"}) {
    page += "<h3><a name=\"" + std::string(name) + "\">" + name + " heading</a></h3>";
    for (int i = 0; i < 3; ++i) page += "<p>Some words that run over more than one line of the narrow screen, paragraph " + std::to_string(i) + ".</p>";
    page += "<ol><li>One step</li><li>Another step</li></ol>";
  }
  return page + "</body></html>";
}

// The bounds count from the viewer window's corner; tests add the window's position before they
// tap the screen.
struct Drawn {
  std::u16string text;
  RECT bounds;
};

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hdk::shell::createTaskBar();
    fs::create_directories(hdk::objectStoreRoot() / "Help");
    // Written into the device's store, where the viewer finds it as \Help\test.htm.
    std::ofstream(hdk::objectStoreRoot() / "Help" / "test.htm") << longPage();
  }
  void TearDown() override {
    // A test may have closed the viewer already, or never opened it, so the handle is checked
    // first.
    if (IsWindow(viewer_)) DestroyWindow(viewer_);
    HandheldDriver::pump();
  }

  // Opens the viewer and gives what it drew, in its window's pixels.
  std::vector<Drawn> open(const std::u16string& request) {
    // The log has to run before the viewer opens, because openHelpViewer paints the window before
    // it returns.
    hdk::DrawLog::clear();
    hdk::DrawLog::enable(true);
    viewer_ = hdk::help::openHelpViewer(request);
    HandheldDriver::pump();
    return drawn();
  }
  std::vector<Drawn> redrawn() {
    hdk::DrawLog::clear();
    hdk::DrawLog::enable(true);
    // Without this there might be nothing to paint, and the log would stay empty.
    InvalidateRect(viewer_, nullptr, TRUE);
    HandheldDriver::pump();
    return drawn();
  }
  static std::vector<Drawn> drawn() {
    // Logging stops before the texts are copied, so later painting does not mix into this result.
    hdk::DrawLog::enable(false);
    std::vector<Drawn> texts;
    for (const auto& t : hdk::DrawLog::texts()) texts.push_back({t.text, t.bounds});
    return texts;
  }
  // The first words shown at the window's top.
  static std::u16string topWords(const std::vector<Drawn>& texts) {
    // Texts that end above the window are passed over, since a scrolled page may still draw them.
    // Words of one line can share a top; the strict comparison then keeps the one drawn first.
    const Drawn* first = nullptr;
    for (const auto& t : texts) {
      if (t.bounds.bottom > 0 && (!first || t.bounds.top < first->bounds.top)) first = &t;
    }
    return first ? first->text : u"";
  }
  // Gives the first match, or null. The pointer leads into the caller's vector, which must outlive
  // it.
  static const Drawn* find(const std::vector<Drawn>& texts, std::u16string_view text) {
    auto it = std::find_if(texts.begin(), texts.end(), [&](const Drawn& t) { return t.text == text; });
    return it == texts.end() ? nullptr : &*it;
  }

  // As a member it exists before SetUp writes the page and is still there when TearDown closes the
  // window.
  hdk::testing::TempDevice device_{hdk::testing::ClockMode::Manual};
  HWND viewer_ = nullptr;
};

TEST_F(HelpViewerTest, OpensAtTheTopicWithAScrollBarAndTheTitleOfThePage) {
  auto texts = open(u"\\Help\\test.htm#Second");
  ASSERT_TRUE(IsWindowVisible(viewer_));
  EXPECT_EQ(GetForegroundWindow(), viewer_);
  EXPECT_EQ(HandheldDriver::textOf(viewer_), u"Test Help");
  // The anchor surrounds the heading's words, so the heading itself is at the top and its first
  // word is the one found.
  EXPECT_EQ(topWords(texts), u"Second");
  EXPECT_TRUE(GetWindowLongW(viewer_, GWL_STYLE) & WS_VSCROLL) << "the page runs longer than the screen";
  EXPECT_GT(GetScrollPos(viewer_, SB_VERT), 0);
  RECT frame;
  GetWindowRect(viewer_, &frame);
  // The window starts right below the title bar and reaches the screen's right edge.
  EXPECT_EQ(frame.top, 26);
  EXPECT_EQ(frame.right, 240);
  // Nothing is drawn under the scroll bar: the page is laid out beside it.
  for (const auto& t : texts) EXPECT_LE(t.bounds.right, 240 - GetSystemMetrics(SM_CXVSCROLL)) << hdk::toUtf8(t.text);
}

TEST_F(HelpViewerTest, WithoutATopicOrAnUnknownOneThePageOpensAtItsTop) {
  // The second request is in quotes, so it also checks that they are dropped before the path is
  // used.
  for (const std::u16string request : {u"\\Help\\test.htm", u"\"\\Help\\test.htm#Nowhere\""}) {
    EXPECT_EQ(topWords(open(request)), u"Contents") << hdk::toUtf8(request);
    EXPECT_EQ(GetScrollPos(viewer_, SB_VERT), 0);
    DestroyWindow(viewer_);
    HandheldDriver::pump();
  }
}

TEST_F(HelpViewerTest, ATapOnALinkWithinThePageGoesToItsTopic) {
  auto texts = open(u"\\Help\\test.htm");
  // The contents come before the sections, so the first "Second" is the link and not the heading.
  const Drawn* link = find(texts, u"Second");
  ASSERT_NE(link, nullptr);
  RECT frame;
  GetWindowRect(viewer_, &frame);
  // Two pixels inside the word's left edge and at half its height, moved from window to screen
  // coordinates.
  HandheldDriver::tap(frame.left + link->bounds.left + 2, frame.top + (link->bounds.top + link->bounds.bottom) / 2);
  EXPECT_EQ(topWords(redrawn()), u"Second");
  // A tap on plain words leads nowhere.
  const int before = GetScrollPos(viewer_, SB_VERT);
  HandheldDriver::tap(100, 200);
  EXPECT_EQ(GetScrollPos(viewer_, SB_VERT), before);
}

TEST_F(HelpViewerTest, KeysAndTheScrollBarMoveThePageAndOkClosesTheViewer) {
  open(u"\\Help\\test.htm");
  HandheldDriver::key(VK_DOWN);
  // One arrow step from the top of the page.
  EXPECT_EQ(GetScrollPos(viewer_, SB_VERT), 15);
  HandheldDriver::key(VK_NEXT);
  // Remembered instead of computed, because a page step depends on the window's height.
  const int paged = GetScrollPos(viewer_, SB_VERT);
  EXPECT_GT(paged, 100);
  // The scroll bar's up arrow, at the top of its strip.
  RECT frame;
  GetWindowRect(viewer_, &frame);
  HandheldDriver::tap(frame.right - 6, frame.top + 5);
  EXPECT_EQ(GetScrollPos(viewer_, SB_VERT), paged - 15);
  HandheldDriver::key(VK_END);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(viewer_, SB_VERT, &info);
  // At the end, the window's last row shows the page's last row: nPos + nPage - 1 equals nMax.
  EXPECT_EQ(info.nPos, info.nMax - static_cast<int>(info.nPage) + 1) << "the end of the page at the window's foot";

  // The OK button belongs to the title bar, above the viewer's window, so its rectangle is used
  // without adding the window's position.
  const RECT ok = hdk::titlebar::kOkButton;
  HandheldDriver::tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  EXPECT_FALSE(IsWindow(viewer_));
}

// The carried page of each language, opened at the phone's topic, as a
// person sees it.
TEST_F(HelpViewerTest, TheCarriedPagesLookAsTheirReferencePictures) {
  // Both pages carry the anchor Voice; only the heading found there differs by language.
  for (const auto& [language, heading] : {std::pair{"en", u"Phone"}, std::pair{"de", u"Telefon"}}) {
    fs::copy_file(fs::path(HELP_PAGES_DIR) / (std::string(language) + ".htm"),
                  hdk::objectStoreRoot() / "Help" / (std::string(language) + ".htm"), fs::copy_options::overwrite_existing);
    auto texts = open(u"\\Help\\" + hdk::fromUtf8(language) + u".htm#Voice");
    EXPECT_EQ(topWords(texts), heading) << language;
    std::vector<RECT> textAreas;
    for (const auto& t : texts) {
      // Moves each text from window to screen rows, 26 further down, and widens it by 2 on every
      // side: 6, 10, 40, 24 becomes 4, 34, 42, 52. The window starts at the screen's left edge, so
      // x needs no shift.
      textAreas.push_back(RECT{t.bounds.left - 2, t.bounds.top + 26 - 2, t.bounds.right + 2, t.bounds.bottom + 26 + 2});
    }
    auto picture = HandheldDriver::compareScreen(std::string(GOLDEN_DIR) + "/viewer-" + language + ".png", textAreas);
    EXPECT_TRUE(picture.matches) << picture.message;
    DestroyWindow(viewer_);
    HandheldDriver::pump();
  }
}

}  // namespace
