// Multi-line edit controls: line arithmetic over wrapped and broken text,
// scrolling and notifications. The fixed test face makes every character 6
// pixels wide and 12 high, so the 60-pixel text area holds 10 characters.
#include "../../controls/EditLayout.h"
#include "CommonControlFixture.h"

namespace hdk::testing {
namespace {

using hdk::user::controls::EditLine;
using hdk::user::controls::layoutEditLines;

class MultiLineEditTest : public CommonControlFixture {
 protected:
  void SetUp() override {
    CommonControlFixture::SetUp();
    LOGFONTW face{};
    face.lfHeight = -12;
    std::u16string name = u"Fixed Test";
    std::copy(name.begin(), name.end(), face.lfFaceName);
    font_ = CreateFontIndirectW(&face);
  }
  void TearDown() override {
    CommonControlFixture::TearDown();
    DeleteObject(font_);
  }

  // Two pixels of margin each side of a 60-pixel text area, five lines high.
  HWND makeEdit(DWORD style) {
    HWND edit = make(u"Edit", ES_MULTILINE | style, 10, 10, 64 + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0),
                     64, 2600);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return edit;
  }

  HFONT font_ = nullptr;
};

struct LineCase {
  const char16_t* text;
  std::vector<size_t> starts;  // where each line starts
  std::vector<size_t> lengths;
};

const LineCase kLineCases[] = {
    {u"", {0}, {0}},
    {u"hello", {0}, {5}},
    {u"one\r\ntwo", {0, 5}, {3, 3}},
    {u"the quick brown fox", {0, 10}, {10, 9}},    // wrapped after the space that fits
    {u"abcdefghijklmnop", {0, 10}, {10, 6}},        // a word wider than the line is cut
    {u"a\r\n\r\nb", {0, 3, 5}, {1, 0, 1}},          // an empty line between
    {u"end\r\n", {0, 5}, {3, 0}},                   // a break at the end starts an empty line
    {u"ab cd\r\nefghij klmno", {0, 7, 14}, {5, 7, 5}},
};

TEST_F(MultiLineEditTest, LineArithmeticFollowsBreaksAndWrapping) {
  HWND edit = makeEdit(0);
  for (const LineCase& c : kLineCases) {
    SetWindowTextW(edit, c.text);
    std::string what(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    auto count = static_cast<size_t>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    ASSERT_EQ(count, c.starts.size()) << what;
    for (size_t line = 0; line < count; ++line) {
      EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, line, 0), static_cast<LRESULT>(c.starts[line])) << what;
      EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, c.starts[line], 0), static_cast<LRESULT>(c.lengths[line])) << what;
      EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, c.starts[line], 0), static_cast<LRESULT>(line)) << what;
      if (c.lengths[line] > 0) {
        // The last character of a line is on it too.
        size_t last = c.starts[line] + c.lengths[line] - 1;
        EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, last, 0), static_cast<LRESULT>(line)) << what;
        LRESULT place = SendMessageW(edit, EM_POSFROMCHAR, last, 0);
        EXPECT_EQ(static_cast<short>(LOWORD(place)), 2 + 6 * static_cast<int>(c.lengths[line] - 1)) << what;
        EXPECT_EQ(static_cast<short>(HIWORD(place)), 2 + 12 * static_cast<int>(line)) << what;
      }
    }
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, count, 0), -1) << what;  // no such line
  }
  SetWindowTextW(edit, u"abc");
  EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, 3, 0), -1);  // past the last character
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 99, 0), 0);
  WCHAR buffer[8] = {};
  buffer[0] = 2;  // room for two characters
  SetWindowTextW(edit, u"one\r\ntwo");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_EQ(std::u16string_view(buffer, 2), u"tw");
  // The character nearest a point, and a tap putting the caret there.
  EXPECT_EQ(SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELONG(2 + 6 * 2 + 1, 2 + 12 + 3)), MAKELONG(7, 1));
  RECT r;
  GetWindowRect(edit, &r);
  HandheldDriver::tap(r.left + 2 + 6 * 1 + 1, r.top + 2 + 12 + 3);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 6u);
}

TEST(EditLayoutTest, UnwrappedLinesEndOnlyAtBreaks) {
  auto measure = [](std::u16string_view text) {
    std::vector<int> extents(text.size());
    for (size_t i = 0; i < text.size(); ++i) extents[i] = 6 * static_cast<int>(i + 1);
    return extents;
  };
  std::vector<EditLine> lines = layoutEditLines(u"a long line that does not wrap\r\nnext", 0, measure);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].length, 30u);
  EXPECT_EQ(lines[1].start, 32u);
  lines = layoutEditLines(u"lone\nnewline", 60, measure);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].start, 5u);
}

TEST_F(MultiLineEditTest, EveryChangeIsAnnouncedAndEnterBreaksTheLine) {
  HWND edit = makeEdit(ES_WANTRETURN);
  SetWindowTextW(edit, u"first");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (std::pair<int, int>{2600, EN_CHANGE}));
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 5, 5);
  commands.clear();
  HandheldDriver::key(VK_RETURN);
  HandheldDriver::type(u"x");
  EXPECT_EQ(HandheldDriver::textOf(edit), u"first\r\nx");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
  int changes = 0;
  for (const auto& c : commands) changes += c.second == EN_CHANGE;
  EXPECT_EQ(changes, 2);
  // Backspace takes the break away as one.
  HandheldDriver::key(VK_BACK);
  HandheldDriver::key(VK_BACK);
  EXPECT_EQ(HandheldDriver::textOf(edit), u"first");
  // The up key goes to the line above at the same place across.
  SetWindowTextW(edit, u"abcdef\r\nxyz");
  SendMessageW(edit, EM_SETSEL, 10, 10);
  HandheldDriver::key(VK_UP);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  // Clear deletes the selection; undo puts it back.
  SendMessageW(edit, EM_SETSEL, 0, 3);
  SendMessageW(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(HandheldDriver::textOf(edit), u"def\r\nxyz");
  EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
}

TEST_F(MultiLineEditTest, TheScrollBarAndAutoScrollFollowTheCaret) {
  HWND edit = makeEdit(WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN);
  SetWindowTextW(edit, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 8);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 7);
  EXPECT_EQ(info.nPage, 5u);  // 60 pixels of 12-pixel lines
  EXPECT_EQ(info.nPos, 0);
  // The caret at the end, scrolled into view.
  SendMessageW(edit, EM_SETSEL, 22, 22);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  EXPECT_EQ(GetScrollPos(edit, SB_VERT), 3);
  SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Typing at the end scrolls there again by itself.
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 22, 22);
  HandheldDriver::key(VK_RETURN);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL);  // the bar stays, as its style says
  // A tap on the bar's upper arrow scrolls a line.
  RECT r;
  GetWindowRect(edit, &r);
  HandheldDriver::tap(r.right - 4, r.top + 4);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
}

// Copy, cut and paste go through the handheld's clipboard: a single-line
// edit takes the first line of a pasted text, a password never leaves its
// field, and a read-only edit copies but neither cuts nor pastes.
TEST_F(MultiLineEditTest, CopyCutAndPasteGoThroughTheHandheldsClipboard) {
  auto textOf = [](HWND edit) {
    WCHAR buffer[64] = {};
    GetWindowTextW(edit, buffer, 64);
    return std::u16string(buffer);
  };
  HWND source = makeEdit(0);
  HWND line = make(u"Edit", ES_AUTOHSCROLL, 10, 80, 100, 14, 2601);
  SetWindowTextW(source, u"one\r\ntwo");
  SendMessageW(source, EM_SETSEL, 0, -1);
  SendMessageW(source, WM_COPY, 0, 0);
  EXPECT_EQ(textOf(source), u"one\r\ntwo");
  SendMessageW(line, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(line), u"one");

  SendMessageW(source, EM_SETSEL, 5, 8);
  SendMessageW(source, WM_CUT, 0, 0);
  EXPECT_EQ(textOf(source), u"one\r\n");
  SendMessageW(line, EM_SETSEL, 0, 0);
  SendMessageW(line, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(line), u"twoone");

  HWND secret = make(u"Edit", ES_PASSWORD, 10, 100, 100, 14, 2602);
  SetWindowTextW(secret, u"1234");
  SendMessageW(secret, EM_SETSEL, 0, -1);
  SendMessageW(secret, WM_COPY, 0, 0);
  SendMessageW(secret, WM_CUT, 0, 0);
  EXPECT_EQ(textOf(secret), u"1234");
  HWND fixed = make(u"Edit", ES_READONLY, 10, 120, 100, 14, 2603);
  SetWindowTextW(fixed, u"kept");
  SendMessageW(fixed, EM_SETSEL, 0, -1);
  SendMessageW(fixed, WM_CUT, 0, 0);
  SendMessageW(fixed, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(fixed), u"kept");
  SendMessageW(line, EM_SETSEL, 0, -1);
  SendMessageW(line, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(line), u"kept");
}

}  // namespace
}  // namespace hdk::testing
