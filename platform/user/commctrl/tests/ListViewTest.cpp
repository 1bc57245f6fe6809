// The report list view driven by its messages, taps and keys, as its owner
// sees it through the notifications.
#include <algorithm>

#include "CommonControlFixture.h"

namespace hdk::testing {
namespace {

// Checks a report list from the outside: a test fills it by messages, works it with messages, taps
// and keys, then compares what the list answers with what its parent recorded. The helpers here
// wrap the messages that nearly all tests need. The records and the owner's answers are static
// members of the base fixture, so a test clears the records before a step it wants to count, and
// sets an answer before the step that asks for it. A code without an answer gets 0, which some
// notifications take as consent and others as refusal.
class ListViewTest : public CommonControlFixture {
 protected:
  // Three columns of 80 pixels fill the 240-pixel width, so x from 0 to 79 is the name, 80 to 159
  // the number and 160 to 239 the kind. The taps and hit tests below rely on these borders.
  HWND makeList(DWORD style = 0) {
    HWND list = make(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS | style, 0, 0, 240, 200);
    const char16_t* headings[] = {u"Name", u"Number", u"Kind"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      // The same structure is used to read headings back, so its text pointer is not const; an
      // insert just reads through it.
      column.pszText = const_cast<LPWSTR>(headings[c]);
      column.cx = 80;
      EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column)), c);
    }
    return list;
  }

  // Returns the index where the row landed, or -1 when the list refused it. That index may differ
  // from the one asked for: row 99 of a one-row list lands at 1.
  static int insert(HWND list, int at, const char16_t* name, LPARAM data, const char16_t* number = nullptr) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<LPWSTR>(name);
    item.lParam = data;
    auto index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // An insert takes the row's own text only, so the number needs a second message. It goes to
    // the returned index and not to the requested one, which may lie past the end.
    if (number && index >= 0) {
      LVITEMW sub{};
      sub.iSubItem = 1;
      sub.pszText = const_cast<LPWSTR>(number);
      SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
    return index;
  }

  // The row travels in wParam and the column in the structure. The buffer starts zeroed, so a cell
  // for which nothing is written reads as an empty string; a text over 63 characters would not
  // fit.
  static std::u16string text(HWND list, int row, int subItem = 0) {
    WCHAR buffer[64] = {};
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return buffer;
  }

  // The texts of column 0 from top to bottom, which lets a test compare the order of the rows in
  // one step.
  static std::vector<std::u16string> labels(HWND list) {
    std::vector<std::u16string> all;
    auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) all.push_back(text(list, row));
    return all;
  }

  // The wanted part goes in through the left member of the rectangle, which the answer then
  // overwrites. The result is in client coordinates, as tapAt expects.
  static RECT rowRect(HWND list, int row, int part = LVIR_BOUNDS) {
    RECT r{part, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(ListViewTest, RowsGoWhereTheyAreInsertedWithSubItemsAndData) {
  HWND list = makeList();
  EXPECT_EQ(insert(list, 0, u"Anna", 10, u"+3611"), 0);
  EXPECT_EQ(insert(list, 99, u"Bela", 20, u"+3622"), 1);  // past the end: appended
  EXPECT_EQ(insert(list, 0, u"Csaba", 30), 0);
  EXPECT_EQ(labels(list), (std::vector<std::u16string>{u"Csaba", u"Anna", u"Bela"}));
  // Bela was inserted at row 1 and pushed to row 2 by Csaba; the number has to move along.
  EXPECT_EQ(text(list, 2, 1), u"+3622");
  EXPECT_EQ(text(list, 0, 1), u"");
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = 1;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 10);
  auto inserted = notificationsWith(LVN_INSERTITEM);
  ASSERT_EQ(inserted.size(), 3u);
  // The record names the row's real place, 1, and not the 99 that was asked for.
  EXPECT_EQ(inserted[1].item, 1);

  // The owner hears of each row going, with its data, before it goes.
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
  ASSERT_EQ(notificationsWith(LVN_DELETEITEM).size(), 1u);
  // Row 1 is Anna by now, whose data is 10.
  EXPECT_EQ(notificationsWith(LVN_DELETEITEM)[0].data, 10);
  EXPECT_EQ(labels(list), (std::vector<std::u16string>{u"Csaba", u"Bela"}));
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  // One record from the single deletion and two from clearing the list. LVN_DELETEALLITEMS got the
  // default answer 0; TRUE would have told the list to leave out the records for the single rows.
  EXPECT_EQ(notificationsWith(LVN_DELETEITEM).size(), 3u);
  EXPECT_EQ(notificationsWith(LVN_DELETEALLITEMS).size(), 1u);
}

// With one row and three columns, the last valid row is 0 and the last valid column 2. In
// LVM_GETNEXTITEM -1 is a valid start, meaning before the first row, so -2 stands for the bad
// index there.
TEST_F(ListViewTest, IndexesOutOfRangeGetTheErrorValue) {
  HWND list = makeList();
  insert(list, 0, u"Anna", 1);
  // The mark shows whether a failed read touched the caller's buffer.
  WCHAR buffer[8] = {u'x'};
  LVITEMW item{};
  item.pszText = buffer;
  item.cchTextMax = 8;
  item.mask = LVIF_TEXT;
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  RECT rect{};
  // The error value depends on the message: searches answer -1, because 0 would be a real row, and
  // the others answer 0 or FALSE.
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  } cases[] = {
      {"delete row 1 of 1", LVM_DELETEITEM, 1, 0, FALSE},
      {"delete row -1", LVM_DELETEITEM, static_cast<WPARAM>(-1), 0, FALSE},
      {"text of row 5", LVM_GETITEMTEXTW, 5, reinterpret_cast<LPARAM>(&item), 0},
      {"state of row 5", LVM_GETITEMSTATE, 5, LVIS_SELECTED, 0},
      {"next after row 7", LVM_GETNEXTITEM, 7, LVNI_ALL, -1},
      {"next after -2", LVM_GETNEXTITEM, static_cast<WPARAM>(-2), LVNI_ALL, -1},
      {"rectangle of row 3", LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rect), FALSE},
      {"ensure row 3 visible", LVM_ENSUREVISIBLE, 3, FALSE, FALSE},
      {"column 5", LVM_GETCOLUMNW, 5, reinterpret_cast<LPARAM>(&column), FALSE},
      {"width of column 5", LVM_GETCOLUMNWIDTH, 5, 0, 0},
      {"set width of column 5", LVM_SETCOLUMNWIDTH, 5, 40, FALSE},
      {"delete column 3", LVM_DELETECOLUMN, 3, 0, FALSE},
      {"edit row 4", LVM_EDITLABELW, 4, 0, 0},
      {"sort without a callback", LVM_SORTITEMS, 0, 0, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageW(list, c.message, c.wParam, c.lParam), c.expected) << c.what;
  }
  EXPECT_EQ(buffer[0], u'x');  // nothing was written

  LVITEMW set{};
  set.stateMask = LVIS_SELECTED;
  set.state = LVIS_SELECTED;
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&set)));
  set.mask = LVIF_TEXT;
  set.iItem = 0;
  // Columns 0 to 2 exist. A text for a missing column is refused and does not create one.
  set.iSubItem = 7;  // no such column
  set.pszText = const_cast<LPWSTR>(u"x");
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
  LVITEMW negative{};
  negative.mask = LVIF_TEXT;
  negative.iItem = -1;
  negative.pszText = const_cast<LPWSTR>(u"x");
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&negative)), -1);
  negative.iItem = 0;
  negative.iSubItem = 1;  // a sub-item cannot be inserted
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&negative)), -1);
  // Neither refused insert may leave a row behind, so Anna is still alone.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
}

// The list passes the two rows' data values, not their indexes. A negative result puts the first
// before the second: 7 against 4 gives -1, so 7 comes first. Each call also adds one to the
// counter behind the sort parameter, which proves that the parameter was handed through.
int byDataDescending(LPARAM a, LPARAM b, LPARAM sortParam) {
  ++*reinterpret_cast<int*>(sortParam);
  return a < b ? 1 : a > b ? -1 : 0;
}

TEST_F(ListViewTest, SortsRowsWithTheOwnersCallbackAndKeepsTheirSelection) {
  HWND list = makeList();
  insert(list, 0, u"Anna", 2, u"+1");
  insert(list, 1, u"Bela", 7, u"+2");
  insert(list, 2, u"Csaba", 4, u"+3");
  LVITEMW select{};
  // Row 2, Csaba with data 4, is marked. The data 2, 7, 4 sort to 7, 4, 2, so both marks must be
  // found at row 1 afterwards.
  select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ASSERT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select)));
  int calls = 0;
  // The sort parameter goes in wParam and the callback in lParam.
  ASSERT_TRUE(SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&calls),
                           reinterpret_cast<LPARAM>(&byDataDescending)));
  EXPECT_GT(calls, 0);  // the sort parameter reached the callback
  EXPECT_EQ(labels(list), (std::vector<std::u16string>{u"Bela", u"Csaba", u"Anna"}));
  EXPECT_EQ(text(list, 0, 1), u"+2");  // sub-items moved with their rows
  // Starting at -1 makes the search include row 0.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
}

TEST_F(ListViewTest, CheckBoxChangesReachTheOwnerWithTheStateBits) {
  HWND list = makeList();
  // wParam names the style bits to change and lParam gives their new values, so other extended
  // styles keep theirs.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  insert(list, 0, u"Anna", 11);
  insert(list, 1, u"Bela", 22);
  // A check box is kept as a state image number in bits 12 to 15 of the item state: 1 is unchecked
  // (0x1000) and 2 is checked (0x2000).
  constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
  constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(kUnchecked));

  // A tap on the box of row 1 checks it, and only that changes.
  notifications.clear();
  RECT row = rowRect(list, 1);
  // Six pixels from the row's left edge lies on the box, before the label begins.
  ASSERT_TRUE(tapAt(list, row.left + 6, (row.top + row.bottom) / 2));
  auto changed = notificationsWith(LVN_ITEMCHANGED);
  // One record means that the tap did not select or focus the row as well; that would have been
  // reported as a further change.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].item, 1);
  EXPECT_EQ(changed[0].changed, static_cast<UINT>(LVIF_STATE));
  EXPECT_EQ(changed[0].oldState & LVIS_STATEIMAGEMASK, kUnchecked);
  EXPECT_EQ(changed[0].newState & LVIS_STATEIMAGEMASK, kChecked);
  EXPECT_EQ(changed[0].data, 22);
  // The owner is asked once before the change and told once after it.
  EXPECT_EQ(notificationsWith(LVN_ITEMCHANGING).size(), 1u);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(kChecked));

  // An owner that refuses the change (LVN_ITEMCHANGING answered TRUE) keeps it.
  answers[LVN_ITEMCHANGING] = [](NMHDR*) -> LRESULT { return TRUE; };
  LVITEMW uncheck{};
  uncheck.stateMask = LVIS_STATEIMAGEMASK;
  uncheck.state = kUnchecked;
  // The refusal reaches the sender as FALSE, and the box stays as it was.
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&uncheck)));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(kChecked));
  // Without this, the owner would go on refusing and the toggle by Space below would fail.
  answers.clear();

  // Space toggles the focused row's box.
  LVITEMW focus{};
  // The key acts on the focused row, so row 0 is focused in the list first and the list then gets
  // the keyboard focus. Both may leave records, which are cleared before the key is sent.
  focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
  SetFocus(list);
  notifications.clear();
  HandheldDriver::key(VK_SPACE);
  changed = notificationsWith(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].item, 0);
  EXPECT_EQ(changed[0].newState & LVIS_STATEIMAGEMASK, kChecked);
}

TEST_F(ListViewTest, LabelsAreEditedInPlaceWhenTheOwnerAgrees) {
  HWND list = makeList(LVS_EDITLABELS);
  insert(list, 0, u"Anna", 1);
  insert(list, 1, u"Home", 2);
  // The default answer 0 would mean FALSE here and throw the typed text away.
  answers[LVN_ENDLABELEDITW] = [](NMHDR*) -> LRESULT { return TRUE; };

  HWND editor = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 1, 0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(GetParent(editor), list);
  // The editor takes the keyboard focus by itself, so the typing below needs no tap or SetFocus.
  EXPECT_EQ(GetFocus(), editor);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0)), editor);
  EXPECT_EQ(HandheldDriver::textOf(editor), u"Home");
  ASSERT_EQ(notificationsWith(LVN_BEGINLABELEDITW).size(), 1u);
  EXPECT_EQ(notificationsWith(LVN_BEGINLABELEDITW)[0].item, 1);
  // The whole label is selected: typing replaces it, Enter ends the edit.
  HandheldDriver::type(u"Work");
  HandheldDriver::key(VK_RETURN);
  auto ended = notificationsWith(LVN_ENDLABELEDITW);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].item, 1);
  EXPECT_TRUE(ended[0].hasText);
  EXPECT_EQ(ended[0].text, u"Work");
  // The list stores the text itself after the TRUE; the owner sent no message to set it.
  EXPECT_EQ(text(list, 1), u"Work");
  EXPECT_FALSE(IsWindow(editor));
  // The focus returns to the list, so its keys work again after the edit.
  EXPECT_EQ(GetFocus(), list);

  // Escape offers no text and keeps the label.
  editor = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 0, 0));
  ASSERT_NE(editor, nullptr);
  HandheldDriver::type(u"Zoe");
  HandheldDriver::key(VK_ESCAPE);
  ended = notificationsWith(LVN_ENDLABELEDITW);
  // The records were not cleared, so the first edit's ending is still at index 0 and this one is
  // at 1.
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_FALSE(ended[1].hasText);
  EXPECT_EQ(text(list, 0), u"Anna");

  // An owner that answers FALSE keeps the old label; one that refuses the
  // start gets no editor.
  answers[LVN_ENDLABELEDITW] = [](NMHDR*) -> LRESULT { return FALSE; };
  // The label stays although Enter offered a text: storing it depends on the answer, not on the
  // key.
  SendMessageW(list, LVM_EDITLABELW, 0, 0);
  HandheldDriver::type(u"Zoe");
  HandheldDriver::key(VK_RETURN);
  EXPECT_EQ(text(list, 0), u"Anna");
  // TRUE has the opposite sense here: it forbids the edit, while for LVN_ENDLABELEDITW it accepts
  // the text. The refused message answers 0 in place of an editor.
  answers[LVN_BEGINLABELEDITW] = [](NMHDR*) -> LRESULT { return TRUE; };
  EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 0, 0), 0);
}

// A tap on the label of the chosen row edits it, where the style allows it;
// a tap on another row only chooses that row.
TEST_F(ListViewTest, ATapOnTheChosenRowsLabelEditsIt) {
  // Both passes make the same taps, so the style alone decides whether an editor opens.
  for (const bool editable : {true, false}) {
    HWND list = makeList(editable ? LVS_EDITLABELS : 0);
    insert(list, 0, u"Anna", 1);
    insert(list, 1, u"Home", 2);
    answers[LVN_ENDLABELEDITW] = [](NMHDR*) -> LRESULT { return TRUE; };
    notifications.clear();
    RECT row0 = rowRect(list, 0, LVIR_LABEL);
    ASSERT_TRUE(tapAt(list, row0.left + 5, (row0.top + row0.bottom) / 2));
    // The first tap finds the row not yet chosen, so it chooses it and opens nothing, even with
    // the style.
    EXPECT_EQ(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0), 0);
    // The key chooses row 1, so the next tap is the first one on that row and cannot pass for half
    // of a double tap.
    HandheldDriver::key(VK_DOWN);
    RECT row1 = rowRect(list, 1, LVIR_LABEL);
    ASSERT_TRUE(tapAt(list, row1.left + 5, (row1.top + row1.bottom) / 2));
    auto* editor = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0));
    if (!editable) {
      EXPECT_EQ(editor, nullptr);
      EXPECT_TRUE(notificationsWith(LVN_BEGINLABELEDITW).empty());
      // The next pass makes its own list at the same place in the same host, so this one has to go
      // first.
      DestroyWindow(list);
      continue;
    }
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(notificationsWith(LVN_BEGINLABELEDITW).size(), 1u);
    EXPECT_EQ(notificationsWith(LVN_BEGINLABELEDITW)[0].item, 1);
    HandheldDriver::type(u"Work");
    HandheldDriver::key(VK_RETURN);
    ASSERT_EQ(notificationsWith(LVN_ENDLABELEDITW).size(), 1u);
    EXPECT_EQ(text(list, 1), u"Work");
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, TheOwnerMayChangeRowsAndEditAgainWhenAnEditEnds) {
  // As a list of values with a placeholder row does: text on the last row
  // appends a new placeholder and edits it; an empty text deletes the row.
  static HWND theList;
  // The answer below captures nothing and reaches the list through the static pointer.
  HWND list = theList = makeList(LVS_EDITLABELS);
  insert(list, 0, u"first", 1);
  insert(list, 1, u"<new>", 2);
  answers[LVN_ENDLABELEDITW] = [](NMHDR* hdr) -> LRESULT {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
    // A cancelled edit comes without a text, so this test has to stand before the one that reads
    // the first character.
    if (!info->item.pszText) return FALSE;
    if (info->item.pszText[0] == 0) {
      // The row is deleted while its own edit is still ending. FALSE follows because no row is
      // left to take the text.
      SendMessageW(theList, LVM_DELETEITEM, info->item.iItem, 0);
      return FALSE;
    }
    auto count = static_cast<int>(SendMessageW(theList, LVM_GETITEMCOUNT, 0, 0));
    // With two rows, the edited row 1 is the last. The new row goes in at index 2 and its edit
    // starts inside the notification that ends the old one, so the list has to bear being called
    // again here.
    if (info->item.iItem == count - 1) {
      insert(theList, count, u"<new>", 3);
      SendMessageW(theList, LVM_EDITLABELW, count, 0);
    }
    // Accepts the typed text for the row that was edited, not for the new one.
    return TRUE;
  };
  ASSERT_NE(SendMessageW(list, LVM_EDITLABELW, 1, 0), 0);
  HandheldDriver::type(u"second");
  HandheldDriver::key(VK_RETURN);
  // The text went to row 1 although the answer added a row and opened an editor for it in the
  // meantime.
  EXPECT_EQ(labels(list), (std::vector<std::u16string>{u"first", u"second", u"<new>"}));
  HWND editor = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(editor, nullptr);  // editing the new placeholder
  EXPECT_EQ(GetFocus(), editor);
  EXPECT_EQ(HandheldDriver::textOf(editor), u"<new>");
  // Ends the second edit without a text; the answer is FALSE and the placeholder stays.
  HandheldDriver::key(VK_ESCAPE);

  // Emptied, the first row goes; the others keep their texts.
  SendMessageW(list, LVM_EDITLABELW, 0, 0);
  // The whole label is selected when an edit starts, so one Backspace empties it.
  HandheldDriver::key(VK_BACK);
  HandheldDriver::key(VK_RETURN);
  EXPECT_EQ(labels(list), (std::vector<std::u16string>{u"second", u"<new>"}));
  // Row 0 was deleted and not appended to, so no further edit was started.
  EXPECT_EQ(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0), 0);
}

TEST_F(ListViewTest, TapsAndKeysChooseRowsAndTellTheOwner) {
  HWND list = makeList(LVS_SINGLESEL);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < 4; ++i) insert(list, i, u"Row", 100 + i);
  RECT row2 = rowRect(list, 2);
  // x = 150 lies in the number column, from 80 to 159. The full-row style is what makes a tap
  // there choose the row; the click record still names sub-item 1.
  ASSERT_TRUE(tapAt(list, 150, (row2.top + row2.bottom) / 2));  // on a sub-item: full-row select
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 2, LVIS_FOCUSED), static_cast<LRESULT>(LVIS_FOCUSED));
  ASSERT_EQ(notificationsWith(NM_CLICK).size(), 1u);
  EXPECT_EQ(notificationsWith(NM_CLICK)[0].item, 2);
  EXPECT_EQ(notificationsWith(NM_CLICK)[0].subItem, 1);
  EXPECT_EQ(GetFocus(), list);

  // Down moves selection and focus; the owner hears the key first.
  HandheldDriver::key(VK_DOWN);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
  // In a single-selection list the old row must lose its mark as the new one gets it.
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  ASSERT_FALSE(notificationsWith(LVN_KEYDOWN).empty());
  // For a key record, the item member holds the key code and not a row.
  EXPECT_EQ(notificationsWith(LVN_KEYDOWN).back().item, VK_DOWN);
  notifications.clear();
  HandheldDriver::key(VK_RETURN);
  ASSERT_EQ(notificationsWith(LVN_ITEMACTIVATE).size(), 1u);
  EXPECT_EQ(notificationsWith(LVN_ITEMACTIVATE)[0].item, 3);
  EXPECT_EQ(notificationsWith(NM_RETURN).size(), 1u);

  // A double tap activates the row under it.
  RECT row1 = rowRect(list, 1);
  tapAt(list, 20, (row1.top + row1.bottom) / 2);
  // No time passes between the two taps, so they count as a double tap.
  tapAt(list, 20, (row1.top + row1.bottom) / 2);
  // The activation by Enter is still recorded, which makes this one the second.
  ASSERT_EQ(notificationsWith(LVN_ITEMACTIVATE).size(), 2u);
  EXPECT_EQ(notificationsWith(LVN_ITEMACTIVATE)[1].item, 1);
  EXPECT_EQ(notificationsWith(NM_DBLCLK).size(), 1u);

  // A tap below the last row chooses none.
  HandheldDriver::advance(1000);
  tapAt(list, 20, 190);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // A click that meets no row is still reported, with -1 as its item.
  EXPECT_EQ(notificationsWith(NM_CLICK).back().item, -1);
}

TEST_F(ListViewTest, HitTestAndRectanglesAgree) {
  HWND list = makeList();
  // A mask of 0 means that the whole extended style is replaced by the given value, unlike the
  // calls elsewhere that pass the bit as its own mask.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
  for (int i = 0; i < 3; ++i) insert(list, i, u"Row", i);
  RECT bounds = rowRect(list, 1);
  RECT label = rowRect(list, 1, LVIR_LABEL);
  EXPECT_EQ(bounds.right - bounds.left, 240);  // three columns of 80
  EXPECT_GT(label.left, bounds.left);          // after the check box
  LVHITTESTINFO hit{};
  hit.pt = POINT{label.left + 2, (label.top + label.bottom) / 2};
  EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  // The flags say which part was met, and they must match the rectangles: two pixels into the
  // label is the label, six pixels into the row is the check box.
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
  hit.pt = POINT{bounds.left + 6, (bounds.top + bounds.bottom) / 2};
  EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMSTATEICON));
  // x = 170 falls into the third column, from 160 to 239. The plain hit test knows just the first
  // column without the full-row style, so it finds nothing; the sub-item test finds row 1 and
  // column 2.
  hit.pt = POINT{170, (bounds.top + bounds.bottom) / 2};  // a sub-item, no full-row select
  EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.iSubItem, 2);
  // Three rows end well above y = 190.
  hit.pt = POINT{10, 190};
  EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_NOWHERE));
}

TEST_F(ListViewTest, TheScrollBarComesWithMoreRowsThanFit) {
  HWND list = makeList();
  // Reads the style anew at each call, because the list itself sets and clears the scroll bar bit
  // as rows come and go.
  auto style = [list] { return static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)); };
  EXPECT_FALSE(style() & WS_VSCROLL);
  for (int i = 0; i < 40; ++i) insert(list, i, u"Row", i);
  EXPECT_TRUE(style() & WS_VSCROLL);
  auto page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(page, 0);
  ASSERT_LT(page, 40);
  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 30, FALSE));
  // The list scrolls no further than needed, which makes row 30 the last full row. With a page of
  // 10, rows 21 to 30 would show and the top index would be 30 - 10 + 1 = 21.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30 - page + 1);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 30 - page + 1);
  // A tap on the bar's lower arrow scrolls a row.
  RECT client;
  GetClientRect(list, &client);
  // The lower arrow is expected three pixels in from the client area's lower right corner.
  tapAt(list, client.right - 3, client.bottom - 3);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30 - page + 2);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_FALSE(style() & WS_VSCROLL);
  // Clearing the list must also bring the top index back to 0, or rows added later would start out
  // of view.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListViewTest, HeaderDividerDragsMayBeRefusedAndSetTheWidth) {
  HWND list = makeList();
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
  // The owner refuses to drag the first column's divider.
  answers[HDN_BEGINTRACKW] = [](NMHDR* hdr) -> LRESULT {
    // TRUE stops the drag before it begins. The other columns get FALSE and may be dragged.
    return reinterpret_cast<NMHEADERW*>(hdr)->iItem == 0 ? TRUE : FALSE;
  };
  // x = 80 is where the first column ends. The points are turned into screen coordinates because
  // the drag takes those.
  POINT from{80, 5}, to{100, 5};
  ClientToScreen(header, &from);
  ClientToScreen(header, &to);
  HandheldDriver::drag(from.x, from.y, to.x, to.y);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 80);
  // A refused drag has no end either, so nothing was recorded.
  EXPECT_TRUE(notificationsWith(HDN_ENDTRACKW).empty());

  // The second column's divider (at 160) moves 20 to the left.
  from = POINT{160, 5};
  to = POINT{140, 5};
  ClientToScreen(header, &from);
  ClientToScreen(header, &to);
  HandheldDriver::advance(1000);
  HandheldDriver::drag(from.x, from.y, to.x, to.y);
  auto ended = notificationsWith(HDN_ENDTRACKW);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].item, 1);
  // The second column ran from 80 to 160 and now ends at 140, which leaves 60. The third one moves
  // along and now covers 140 to 219.
  EXPECT_EQ(ended[0].width, 60);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 60);

  // A double tap on a divider is offered to the owner; a tap on a heading is a column click.
  HandheldDriver::advance(1000);
  POINT divider{60, 5};
  ClientToScreen(header, &divider);
  // 60 + 20 is x = 80 in the header, the first column's divider, which is still there because its
  // drag was refused.
  HandheldDriver::tap(divider.x + 20, divider.y);
  HandheldDriver::tap(divider.x + 20, divider.y);
  ASSERT_EQ(notificationsWith(HDN_DIVIDERDBLCLICKW).size(), 1u);
  EXPECT_EQ(notificationsWith(HDN_DIVIDERDBLCLICKW)[0].item, 0);
  HandheldDriver::advance(1000);
  // x = 200 is inside the moved third column and away from its borders, so the tap counts as one
  // on a heading.
  POINT heading{200, 5};
  ClientToScreen(header, &heading);
  HandheldDriver::tap(heading.x, heading.y);
  ASSERT_EQ(notificationsWith(LVN_COLUMNCLICK).size(), 1u);
  // A column click names its column in the sub-item member.
  EXPECT_EQ(notificationsWith(LVN_COLUMNCLICK)[0].subItem, 2);
}

// The column titles stay when the list paints itself whole again, as it
// does after a window over it went, whichever of the two painted first.
TEST_F(ListViewTest, TheColumnTitlesStayWhenTheListPaintsAgain) {
  HWND list = makeList();
  insert(list, 0, u"Anna", 1);
  // Lets the first painting finish, so that the picture taken below is a complete one.
  HandheldDriver::pump();
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT titles{};
  ASSERT_TRUE(GetWindowRect(header, &titles));
  // Copies the pixels under the header from a fresh picture of the screen. Rows of the screen
  // follow each other without a gap, 240 pixels each, so pixel (x, y) is at y * 240 + x.
  auto titleRow = [&] {
    const std::vector<uint32_t> screen = HandheldDriver::screen();
    std::vector<uint32_t> pixels;
    for (int y = titles.top; y < titles.bottom; ++y) {
      for (int x = titles.left; x < titles.right; ++x) pixels.push_back(screen[static_cast<size_t>(y * 240 + x)]);
    }
    return pixels;
  };
  const std::vector<uint32_t> before = titleRow();
  // If all pixels were alike, nothing would have been drawn, and comparing one blank picture with
  // another would prove nothing.
  ASSERT_NE(std::count(before.begin(), before.end(), before.front()), static_cast<long>(before.size()))
      << "the titles are drawn";
  // Both ways are tried, since erasing the list's background is a further chance to wipe out the
  // titles.
  for (BOOL erase : {FALSE, TRUE}) {
    InvalidateRect(list, nullptr, erase);
    HandheldDriver::pump();
    EXPECT_EQ(titleRow(), before) << (erase ? "erased" : "not erased");
  }
}

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheOwner) {
  static std::vector<DRAWITEMSTRUCT> drawn;
  // The vector is static so that the answer can reach it without a capture; it would otherwise
  // keep records from an earlier run of this test.
  drawn.clear();
  other = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    if (message == WM_MEASUREITEM) {
      // The handler is set before the list is made, so a question about the row height is answered
      // even if it comes during creation.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 30;
      return TRUE;
    }
    if (message == WM_DRAWITEM) {
      // The structure is copied, because the pointer is good only while the message is being
      // handled.
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    }
    return 0;
  };
  // Made directly and not with makeList, because the test needs a list without a header, 100
  // pixels high and with its own control id.
  HWND list = make(WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, 0, 0,
                   240, 100, 2150);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 240;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < 5; ++i) insert(list, i, u"Call", 500 + i);
  LVITEMW select{};
  select.state = select.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
  // Drops whatever was drawn during the set-up, so the count below belongs to the one painting
  // that UpdateWindow brings about.
  drawn.clear();
  UpdateWindow(list);
  RECT row = rowRect(list, 1);
  EXPECT_EQ(row.top, 30);  // no header, 30-pixel rows
  EXPECT_EQ(row.bottom, 60);
  // Rows begin at 0, 30, 60 and 90; the fourth shows 10 pixels, and the fifth would begin at 120,
  // below the edge.
  ASSERT_EQ(drawn.size(), 4u);  // the rows that fit in 100 pixels, the last one in part
  EXPECT_EQ(drawn[1].CtlType, static_cast<UINT>(ODT_LISTVIEW));
  EXPECT_EQ(drawn[1].CtlID, 2150u);
  EXPECT_EQ(drawn[1].itemID, 1u);
  // The owner gets the row's own data value, 500 + 1.
  EXPECT_EQ(drawn[1].itemData, 501u);
  EXPECT_TRUE(drawn[1].itemState & ODS_SELECTED);
  EXPECT_FALSE(drawn[0].itemState & ODS_SELECTED);
  EXPECT_EQ(drawn[1].rcItem.top, 30);
}

TEST_F(ListViewTest, OwnerDataRowsAreCountedByTheOwnerAndAskedForTheirTexts) {
  // Stands in for an owner that keeps the rows itself: it makes the text from the row index, so
  // row 2 becomes "Contact C". The text is written into the buffer that comes with the request,
  // and the closing zero is added by hand because the copy does not include one.
  answers[LVN_GETDISPINFOW] = [](NMHDR* hdr) -> LRESULT {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
    std::u16string text = u"Contact " + std::u16string(1, static_cast<char16_t>(u'A' + info->item.iItem));
    if (info->item.iSubItem == 1) text = u"+36";
    std::copy(text.begin(), text.end(), info->item.pszText);
    info->item.pszText[text.size()] = 0;
    return 0;
  };
  HWND list = makeList(LVS_OWNERDATA);
  // In this style the count alone makes the rows; nothing is inserted.
  SendMessageW(list, LVM_SETITEMCOUNT, 5, 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5);
  EXPECT_EQ(text(list, 2), u"Contact C");
  EXPECT_EQ(text(list, 2, 1), u"+36");
  // The list keeps the rows' states across a new count.
  LVITEMW select{};
  select.state = select.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
  SendMessageW(list, LVM_SETITEMCOUNT, 3, 0);
  // Row 1 is still within the smaller count, so its selection has to survive.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  SendMessageW(list, LVM_SETITEMCOUNT, 0, 0);
  // With no rows left, even a search for any row finds none.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_ALL), -1);
}

// Makes a list of two plain 8x8 images from one 16x8 bitmap. Magenta is the transparent colour, so
// images in other colours are solid all over. The caller has to destroy the list.
HIMAGELIST solidImages(COLORREF first, COLORREF second) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 8);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) SetPixel(dc, x, y, x < 8 ? first : second);
  }
  // The bitmap must be out of the device context before the image list reads it and before it is
  // deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR | ILC_MASK, 2, 0);
  ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
  // The image list holds its own copy of the pixels, so the bitmap is no longer needed.
  DeleteObject(bitmap);
  return list;
}

TEST_F(ListViewTest, RowImagesAndStateImagesComeFromTheImageLists) {
  HWND list = makeList();
  HIMAGELIST small = solidImages(RGB(200, 0, 0), RGB(0, 0, 200));
  HIMAGELIST states = solidImages(RGB(0, 150, 0), RGB(150, 150, 0));
  // The answer is the list set before, and there was none.
  EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  // Sent after the check box style, so the program's own state images are the ones shown.
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), small);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
  item.pszText = const_cast<LPWSTR>(u"Anna");
  item.iImage = 1;
  item.stateMask = LVIS_STATEIMAGEMASK;
  // State images count from 1 and row images from 0. State 2 is therefore the second state
  // picture, and row image 1 is also the second of its list.
  item.state = INDEXTOSTATEIMAGEMASK(2);
  ASSERT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  UpdateWindow(list);
  RECT icon = rowRect(list, 0, LVIR_ICON);
  RECT bounds = rowRect(list, 0);
  EXPECT_EQ(icon.right - icon.left, 10);  // the image and two pixels
  HDC dc = GetDC(list);
  // Both pixels are taken inside the 8-pixel images, at the row's middle height, away from the
  // label text.
  EXPECT_EQ(GetPixel(dc, icon.left + 3, (icon.top + icon.bottom) / 2), RGB(0, 0, 200));       // image 1
  EXPECT_EQ(GetPixel(dc, bounds.left + 4, (bounds.top + bounds.bottom) / 2), RGB(150, 150, 0));  // state 2
  ReleaseDC(list, dc);
  DestroyWindow(list);
  ImageList_Destroy(small);
  ImageList_Destroy(states);
}

// A program's picture in a sub-item's cell shows at the cell's left with the
// text after it, once the list takes sub-item images; the cell reads back
// its own image, not the row's.
TEST_F(ListViewTest, SubItemImagesShowInTheirCellsWithTheStyle) {
  HWND list = makeList();
  HIMAGELIST small = solidImages(RGB(200, 0, 0), RGB(0, 0, 200));
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
  insert(list, 0, u"Anna", 1);
  LVITEMW cell{};
  cell.mask = LVIF_IMAGE;
  cell.iSubItem = 1;
  cell.iImage = 1;
  ASSERT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&cell)));
  // Columns 0 to 2 exist, so 3 is the first that must fail.
  cell.iSubItem = 3;  // no such column
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&cell)));
  struct Read {
    int subItem;
    int image;
  };
  // -1 means that the cell has no image. The row itself was inserted without one, and setting the
  // image of cell 1 must not spread to its neighbours.
  for (const Read& read : {Read{0, -1}, Read{1, 1}, Read{2, -1}}) {
    LVITEMW got{};
    got.mask = LVIF_IMAGE;
    got.iSubItem = read.subItem;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.iImage, read.image) << "sub-item " << read.subItem;
  }

  // The "Number" cell begins where the 80-pixel name column ends.
  const RECT row = rowRect(list, 0);
  const RECT number{row.left + 80, row.top, row.left + 160, row.bottom};
  const int middle = (number.top + number.bottom) / 2;
  // Paints what is pending before reading, so the pixel shows the list's present state. Four
  // pixels in from the cell's left edge is the middle of the 8-pixel image.
  auto pixelInCell = [&] {
    UpdateWindow(list);
    HDC dc = GetDC(list);
    COLORREF pixel = GetPixel(dc, number.left + 4, middle);
    ReleaseDC(list, dc);
    return pixel;
  };
  EXPECT_EQ(pixelInCell(), GetSysColor(COLOR_WINDOW)) << "without the style the cell has no picture";
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_SUBITEMIMAGES, LVS_EX_SUBITEMIMAGES);
  // Asks for a new painting outright, so the check does not depend on the style message doing so.
  InvalidateRect(list, nullptr, TRUE);
  EXPECT_EQ(pixelInCell(), RGB(0, 0, 200));
  DestroyWindow(list);
  ImageList_Destroy(small);
}

}  // namespace
}  // namespace hdk::testing
