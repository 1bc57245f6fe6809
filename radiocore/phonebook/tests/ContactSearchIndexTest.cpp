/*
 * Checks that a search index fills itself from numbered contact records, sorts what it kept, and
 * hands it back as packed words together with the position of the first entry not below a given
 * text. The index reads names through readContactName, defined here over the contactNames vector,
 * so each test sets that vector before it calls fill. The order is fill, sort, find.
 */
#include "ContactSearchIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContactNames.h"

// This program stands in for the contact store: records 100 on in view 1.
namespace {
std::vector<std::u16string> contactNames;
}  // namespace

// Copies without a terminator and returns the length, cut to capacity. An unknown record and an
// empty name both give 0.
int readContactName(int view, int32_t position, WCHAR* name, int capacity) {
  const int32_t index = position - 100;
  if (view != 1 || index < 0 || index >= static_cast<int32_t>(contactNames.size())) return 0;
  const std::u16string& text = contactNames[static_cast<size_t>(index)];
  const int length = std::min(capacity, static_cast<int>(text.size()));
  std::copy_n(text.begin(), length, name);
  return length;
}

namespace {

TEST(ContactSearchIndex, SkipsNamesThatBeginWithTheSearchTextAndSortsTheRest) {
  contactNames = {u"Anderson", u"brown", u"Zimmermann", u"ANNA", u"Christopher-Alexander Smith", u"Adams"};
  bool success = false;
  ContactSearchIndex index(6, success);
  ASSERT_TRUE(success);
  ASSERT_TRUE(index.fill(1, 100, u"an"));
  EXPECT_EQ(index.getCount(), 4);  // Anderson and ANNA were found by the other pass
  index.sort();

  DWORD words[10] = {};
  int capacity = 10;
  int first = -2;
  index.find(words, capacity, first, u"b");
  // On entry capacity is the room in words, on return the number of entries written: 10 becomes 4.
  EXPECT_EQ(capacity, 4);
  // Adams, brown, Christopher-Alexander Smith, Zimmermann
  EXPECT_EQ(words[0], 0xFC000000u | 1u << 24 | 105u);
  EXPECT_EQ(words[1], 0xFC000000u | 1u << 24 | 101u);
  EXPECT_EQ(words[2], 0xFC000000u | 1u << 24 | 104u);
  EXPECT_EQ(words[3], 0xFC000000u | 1u << 24 | 102u);
  EXPECT_EQ(first, 1);  // "brown" sorts after "b"

  capacity = 2;
  index.find(words, capacity, first, u"zz");
  EXPECT_EQ(capacity, 2);
  // All four names sort before "zz", so there is no first entry.
  EXPECT_EQ(first, -1);
}

TEST(ContactSearchIndex, AnEmptyNameAbandonsTheFillAndNoCapacityIsRefused) {
  contactNames = {u"Brown", u""};
  bool success = false;
  ContactSearchIndex index(2, success);
  ASSERT_TRUE(success);
  EXPECT_FALSE(index.fill(1, 100, u"a"));

  ContactSearchIndex none(0, success);
  EXPECT_FALSE(success);
}

}  // namespace
