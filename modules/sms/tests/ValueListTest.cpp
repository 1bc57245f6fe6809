// The values of the Edit Variable dialog: the default as a radio choice,
// in-place editing with the placeholder row, reordering, and what OK may
// store (checked before anything is written) and how it writes it.
#include <gtest/gtest.h>

#include "FieldText.h"
#include "TempDevice.h"
#include "TemplateStore.h"
#include "ValueList.h"
#include "hdk/Text.h"

namespace {

std::vector<CString> Rows(const ValueList& list) {
  std::vector<CString> rows;
  for (int row = 0; row < list.RowCount(); ++row) rows.push_back(list.IsPlaceholder(row) ? CString(u"+") : list.Text(row));
  return rows;
}

TEST(ValueList, TheLastValueEqualToTheStoredDefaultIsChecked) {
  ValueList list(false);
  list.Load({u"a", u"b", u"a"}, u"a");
  EXPECT_EQ(list.DefaultRow(), 2);
  // A default that matches no value checks the first.
  list.Load({u"a", u"b"}, u"z");
  EXPECT_EQ(list.DefaultRow(), 0);
  EXPECT_EQ(Rows(list), (std::vector<CString>{u"a", u"b", u"+"}));
}

TEST(ValueList, ChecksActAsRadioButtonsAndTheRowWithoutValueCannotBeChecked) {
  ValueList list(false);
  list.Load({u"Dear", u"Hello", u"Hi"}, u"Dear");
  EXPECT_TRUE(list.Check(1));
  EXPECT_EQ(list.DefaultRow(), 1);
  list.Uncheck(0);  // not the default: changes nothing
  EXPECT_EQ(list.DefaultRow(), 1);
  list.Uncheck(1);
  EXPECT_EQ(list.DefaultRow(), -1);
  EXPECT_FALSE(list.Check(3));  // the placeholder
  EXPECT_EQ(list.DefaultRow(), -1);
}

TEST(ValueList, EditingTrimsAddsOnThePlaceholderAndRemovesOnEmpty) {
  ValueList list(false);
  list.Load({u"one", u"two"}, u"two");
  EXPECT_TRUE(list.EndEdit(2, u"  three  "));
  EXPECT_EQ(Rows(list), (std::vector<CString>{u"one", u"two", u"three", u"+"}));
  EXPECT_FALSE(list.EndEdit(3, u"   "));  // blanks on the placeholder add nothing
  EXPECT_TRUE(list.EndEdit(0, u"   "));
  EXPECT_EQ(Rows(list), (std::vector<CString>{u"two", u"three", u"+"}));
  EXPECT_EQ(list.DefaultText(), u"two");
}

TEST(ValueList, AMovedValueKeepsItsCheck) {
  struct Case {
    int row, target;
    std::vector<CString> order;
    CString checked;
  };
  const Case cases[] = {
      {0, 3, {u"b", u"c", u"a", u"d"}, u"b"},  // downwards: before the target row
      {3, 0, {u"d", u"a", u"b", u"c"}, u"b"},
      {1, 4, {u"a", u"c", u"d", u"b"}, u"b"},  // onto the placeholder: last
      {1, 0, {u"b", u"a", u"c", u"d"}, u"b"},
  };
  for (const Case& c : cases) {
    ValueList list(false);
    list.Load({u"a", u"b", u"c", u"d"}, u"b");
    EXPECT_TRUE(list.Move(c.row, c.target));
    EXPECT_EQ(list.Values(), c.order) << c.row << " to " << c.target;
    EXPECT_EQ(list.DefaultText(), c.checked) << c.row << " to " << c.target;
  }
}

TEST(ValueList, ACalculatedVariableOnlyReorders) {
  ValueList list(true);
  list.Load({u"Now", u"in 15 minutes", u"in 1 hour"}, u"Now");
  EXPECT_FALSE(list.HasPlaceholder());
  EXPECT_EQ(list.RowCount(), 3);
  EXPECT_FALSE(list.EndEdit(0, u"Later"));
  EXPECT_FALSE(list.Remove(0));
  // Also the last row can be dragged.
  EXPECT_TRUE(list.Move(2, 0));
  EXPECT_EQ(list.Values()[0], u"in 1 hour");
  EXPECT_TRUE(list.OrderChanged());
}

TEST(ValueList, ANinetyNinthValueTakesThePlaceholdersPlace) {
  ValueList list(false);
  std::vector<CString> values;
  for (int i = 0; i < 98; ++i) values.push_back(TemplateStore::EntryName(i + 1));
  list.Load(values, u"01");
  ASSERT_TRUE(list.HasPlaceholder());
  EXPECT_TRUE(list.EndEdit(98, u"last"));
  EXPECT_FALSE(list.HasPlaceholder());
  EXPECT_EQ(list.RowCount(), 99);
}

class VariableSaveTest : public ::testing::Test {
 protected:
  VariableSaveTest() {
    store_.WriteFactoryTemplates();
    store_.WriteFactoryVariables();
  }
  static ValueList Values(std::vector<CString> values, const CString& checked, bool calculated = false) {
    ValueList list(calculated);
    list.Load(values, checked);
    return list;
  }
  hdk::testing::TempDevice device_;
  TemplateStore store_;
};

TEST_F(VariableSaveTest, ChecksRunBeforeAnythingIsWritten) {
  struct Case {
    const WCHAR* opened;
    const WCHAR* name;
    std::vector<CString> values;
    VariableSaveCheck expected;
  };
  const Case cases[] = {
      {u"", u"", {u"x"}, VariableSaveCheck::EmptyName},
      {u"", u"Mood\\Sub", {u"x"}, VariableSaveCheck::InvalidName},
      {u"", u"greeting", {u"x"}, VariableSaveCheck::NameTaken},      // any case
      {u"Ending", u"Greeting", {u"x"}, VariableSaveCheck::NameTaken}, // a rename onto another
      {u"", u"Time", {u"x"}, VariableSaveCheck::NameTaken},
      {u"", u"Mood", {}, VariableSaveCheck::NoValues},
      {u"Greeting", u"GREETING", {u"x"}, VariableSaveCheck::Ok},   // the same key
      {u"", u"Mood", {u"x"}, VariableSaveCheck::Ok},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckVariableSave(store_, c.opened, c.name, Values(c.values, u"")), c.expected) << hdk::toUtf8(c.name);
  }
  EXPECT_EQ(store_.VariableValues(u"Greeting").size(), 6u);
  EXPECT_FALSE(store_.SectionExists(TemplateStore::kUserAdded));
}

TEST_F(VariableSaveTest, ACalculatedVariableIsStoredOnlyWhenSomethingChanged) {
  ValueList time = Values(store_.VariableValues(u"Time"), u"Now", true);
  EXPECT_EQ(CheckVariableSave(store_, u"Time", u"Time", time), VariableSaveCheck::Unchanged);
  // A new order is a change worth storing.
  ASSERT_TRUE(time.Move(3, 0));
  ASSERT_EQ(CheckVariableSave(store_, u"Time", u"Time", time), VariableSaveCheck::Ok);
  ASSERT_TRUE(SaveVariable(store_, u"Time", u"Time", time));
  EXPECT_EQ(store_.VariableValues(u"Time")[0], u"in 45 minutes");
  EXPECT_EQ(store_.VariableDefault(u"Time"), u"Now");
}

TEST_F(VariableSaveTest, ANewVariableIsListedAsTheUsersAndWrittenInOrder) {
  ValueList mood = Values({}, u"");
  mood.EndEdit(0, u"good");
  mood.EndEdit(1, u"bad");
  // Nothing checked: the first value is the default.
  ASSERT_TRUE(SaveVariable(store_, u"", u"Mood", mood));
  EXPECT_EQ(store_.ReadList(TemplateStore::kUserAdded), (std::vector<CString>{u"Mood"}));
  EXPECT_EQ(store_.VariableValues(u"Mood"), (std::vector<CString>{u"good", u"bad"}));
  EXPECT_EQ(store_.VariableDefault(u"Mood"), u"good");
  EXPECT_EQ(store_.GetString(u"Variables\\Mood", u"Values"), u"02");
}

TEST_F(VariableSaveTest, ARenameMovesTheVariableAndItsFieldsAndLeavesNoStaleValue) {
  ASSERT_TRUE(store_.WriteTemplate(u"Two", u"[Greeting:Hi][greeting:Dear] you"));
  ValueList greeting = Values(store_.VariableValues(u"Greeting"), u"Hello");
  ASSERT_TRUE(greeting.Remove(0));
  ASSERT_EQ(CheckVariableSave(store_, u"Greeting", u"Salute", greeting), VariableSaveCheck::Ok);
  ASSERT_TRUE(SaveVariable(store_, u"Greeting", u"Salute", greeting));
  EXPECT_FALSE(store_.VariableExists(u"Greeting"));
  EXPECT_EQ(store_.VariableValues(u"Salute").size(), 5u);
  EXPECT_EQ(store_.GetString(u"Variables\\Salute", u"06"), u"");
  EXPECT_EQ(store_.TemplateBody(u"Greeting"), u"[Salute:Hello] [Recipient:First Name],");
  EXPECT_EQ(store_.TemplateBody(u"Two"), u"[Salute:Hi][Salute:Dear] you");

  // A user's variable renamed keeps its place in the user's list.
  ASSERT_TRUE(SaveVariable(store_, u"", u"Mood", Values({u"good"}, u"good")));
  ASSERT_TRUE(SaveVariable(store_, u"", u"Place", Values({u"home"}, u"home")));
  ASSERT_TRUE(SaveVariable(store_, u"Mood", u"Feeling", Values({u"good"}, u"good")));
  EXPECT_EQ(store_.ReadList(TemplateStore::kUserAdded), (std::vector<CString>{u"Salute", u"Feeling", u"Place"}));
}

TEST_F(VariableSaveTest, DeletingAUsersVariableClosesTheGapInTheirList) {
  for (const WCHAR* name : {u"One", u"Two", u"Three"}) ASSERT_TRUE(SaveVariable(store_, u"", name, Values({u"v"}, u"v")));
  EXPECT_TRUE(DeleteUserVariable(store_, u"Two"));
  EXPECT_EQ(store_.ReadList(TemplateStore::kUserAdded), (std::vector<CString>{u"One", u"Three"}));
  EXPECT_EQ(store_.GetString(TemplateStore::kUserAdded, u"Values"), u"02");
  EXPECT_EQ(store_.GetString(TemplateStore::kUserAdded, u"03"), u"");
  EXPECT_FALSE(store_.VariableExists(u"Two"));
  // A calculated variable stays.
  EXPECT_FALSE(DeleteUserVariable(store_, u"Time"));
  EXPECT_TRUE(store_.VariableExists(u"Time"));
}

TEST(StoreTemplateBody, EachAngledFieldBecomesAFieldOfItsVariable) {
  const auto owner = [](const CString& key) { return key == u"Hello" ? CString(u"Greeting") : CString(u"Other"); };
  struct Case {
    const WCHAR* body;
    const WCHAR* stored;
  };
  const Case cases[] = {
      {u"Hello <Hello>", u"Hello [Greeting:Hello]"},
      {u"<Hello><x>", u"[Greeting:Hello][Other:x]"},
      {u"a < b", u"a [ b"},
      {u"a > b <Hello>", u"a > b [Greeting:Hello]"},
      {u"[Sender:Name and Phone]", u"[Sender:Name and Phone]"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreTemplateBody(c.body, owner), c.stored) << hdk::toUtf8(c.body);
}

}  // namespace
