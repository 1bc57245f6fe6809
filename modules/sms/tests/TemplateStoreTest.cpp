// The registry store of templates, variables and favourites: the factory
// contents, the numbered lists and what hostile names and counts do.
#include <gtest/gtest.h>

#include "TempDevice.h"
#include "TemplateStore.h"

namespace {

class TemplateStoreTest : public ::testing::Test {
 protected:
  hdk::testing::TempDevice device_;
  TemplateStore store_;
};

TEST_F(TemplateStoreTest, FactoryContentsAreTheNineTemplatesAndElevenVariables) {
  store_.WriteFactoryTemplates();
  store_.WriteFactoryVariables();
  EXPECT_EQ(store_.TemplateNames().size(), 9u);
  EXPECT_EQ(store_.TemplateBody(u"Greeting"), u"[Greeting:Hello] [Recipient:First Name],");
  EXPECT_EQ(store_.TemplateBody(u"Will be late"), u"I will be [Time span:30 minutes] late.");
  EXPECT_EQ(store_.SubsectionNames(TemplateStore::kVariables).size(), 11u);
  EXPECT_EQ(store_.GetString(u"Variables\\Contact", u"Values"), u"06");
  EXPECT_EQ(store_.VariableDefault(u"Contact"), u"Name and Phone");
  const std::vector<CString> time = store_.VariableValues(u"Time");
  ASSERT_EQ(time.size(), 9u);
  EXPECT_EQ(time[0], u"Now");
  EXPECT_EQ(time[8], u"in 4 hours");
  EXPECT_EQ(store_.VariableValues(u"Date"), (std::vector<CString>{u"yesterday", u"today", u"tomorrow"}));
  EXPECT_EQ(store_.VariableDefault(u"Date"), u"today");
}

TEST_F(TemplateStoreTest, FactoryWritersReplaceWhatTheUserChanged) {
  store_.WriteFactoryTemplates();
  store_.WriteFactoryVariables();
  ASSERT_TRUE(store_.WriteTemplate(u"Mine", u"text"));
  ASSERT_TRUE(store_.WriteVariable(u"Mood", u"good", {u"good", u"bad"}));
  ASSERT_TRUE(store_.WriteList(TemplateStore::kUserAdded, {u"Mood"}));
  ASSERT_TRUE(store_.WriteVariable(u"Greeting", u"Yo", {u"Yo"}));
  store_.WriteFactoryTemplates();
  store_.WriteFactoryVariables();
  EXPECT_EQ(store_.TemplateBody(u"Mine"), u"");
  EXPECT_EQ(store_.TemplateNames().size(), 9u);
  EXPECT_FALSE(store_.VariableExists(u"Mood"));
  EXPECT_FALSE(store_.SectionExists(TemplateStore::kUserAdded));
  EXPECT_EQ(store_.VariableDefault(u"Greeting"), u"Hello");
  EXPECT_EQ(store_.VariableValues(u"Greeting").size(), 6u);
}

TEST(FactoryVariableLines, BlocksEndAtTheNextVariableOrEndAndShortLinesTakeNoNumber) {
  const std::vector<FactoryVariable> variables = ParseFactoryVariableLines(
      {u"Start of Variable Definitions", u"VAL:outside", u"VAR:One", u"DEF:b", u"VAL:a", u"x", u"VAL:", u"VAL:b",
       u"VAR:Two", u"VAL:c", u"END:", u"VAL:after"});
  ASSERT_EQ(variables.size(), 2u);
  EXPECT_EQ(variables[0].name, u"One");
  EXPECT_EQ(variables[0].defaultValue, u"b");
  EXPECT_EQ(variables[0].values, (std::vector<CString>{u"a", u"b"}));
  EXPECT_EQ(variables[1].name, u"Two");
  EXPECT_EQ(variables[1].defaultValue, u"");
  EXPECT_EQ(variables[1].values, (std::vector<CString>{u"c"}));
}

TEST_F(TemplateStoreTest, NumberedListsHoldNinetyNineEntriesAndReadGapsAsEmpty) {
  std::vector<CString> entries;
  for (int i = 1; i <= 99; ++i) entries.push_back(TemplateStore::EntryName(i));
  ASSERT_TRUE(store_.WriteList(u"List", entries));
  EXPECT_EQ(store_.GetString(u"List", u"Values"), u"99");
  EXPECT_EQ(store_.ReadList(u"List"), entries);
  entries.push_back(u"100");
  EXPECT_FALSE(store_.WriteList(u"List", entries));
  EXPECT_EQ(store_.GetString(u"List", u"Values"), u"99");

  // A gap below the count reads as an empty entry; entries above the count
  // are ignored; a count of three digits reads no more than 99 entries.
  ASSERT_TRUE(store_.WriteList(u"Gap", {u"a", u"b", u"c"}));
  ASSERT_TRUE(store_.DeleteEntry(u"Gap", u"02"));
  ASSERT_TRUE(store_.WriteString(u"Gap", u"Values", u"02"));
  EXPECT_EQ(store_.ReadList(u"Gap"), (std::vector<CString>{u"a", u""}));
  ASSERT_TRUE(store_.WriteString(u"List", u"Values", u"100"));
  EXPECT_EQ(store_.ReadList(u"List").size(), 99u);
  for (const WCHAR* count : {u"", u"x1", u"-1", u"99999"}) {
    ASSERT_TRUE(store_.WriteString(u"Gap", u"Values", count));
    EXPECT_TRUE(store_.ReadList(u"Gap").empty());
  }
}

TEST_F(TemplateStoreTest, AVariableNameThatWouldNameAnotherKeyIsRefused) {
  ASSERT_TRUE(store_.WriteVariable(u"Greeting", u"Hello", {u"Hello"}));
  for (const WCHAR* name : {u"Greeting\\", u"Greeting\\Inner", u"..\\Templates", u""}) {
    EXPECT_FALSE(store_.WriteVariable(name, u"x", {u"x"}));
    EXPECT_FALSE(store_.VariableExists(name));
    EXPECT_TRUE(store_.VariableValues(name).empty());
  }
  EXPECT_EQ(store_.SubsectionNames(u"Variables\\Greeting").size(), 0u);
  EXPECT_EQ(store_.VariableValues(u"Greeting"), (std::vector<CString>{u"Hello"}));
  EXPECT_FALSE(store_.SectionExists(TemplateStore::kTemplates));
}

TEST_F(TemplateStoreTest, TemplateNamesTooLongForTheListsAreRefused) {
  EXPECT_TRUE(store_.WriteTemplate(CString(u'n', TemplateStore::kMaxTemplateName), u"body"));
  EXPECT_FALSE(store_.WriteTemplate(CString(u'n', TemplateStore::kMaxTemplateName + 1), u"body"));
  EXPECT_FALSE(store_.WriteTemplate(u"", u"body"));
  EXPECT_EQ(store_.TemplateNames().size(), 1u);
}

TEST(RenameVariable, RewritesEveryFieldOfTheVariableOnly) {
  struct Case {
    const WCHAR* body;
    const WCHAR* renamed;
  };
  const Case cases[] = {
      {u"[Greeting:Hello] [greeting:Hi] [Greetings:x]", u"[Salute:Hello] [Salute:Hi] [Greetings:x]"},
      {u"[Greeting]", u"[Salute]"},
      {u"a ] b [Greeting:Hello", u"a ] b [Greeting:Hello"},
      {u"]x[Greeting:y]", u"]x[Salute:y]"},
      {u"[][Greeting:]", u"[][Salute:]"},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameVariableInBody(c.body, u"Greeting", u"Salute"), c.renamed);
}

TEST_F(TemplateStoreTest, FavouritesKeepTheTenMostRecentWithTheLatestFirst) {
  for (int i = 1; i <= 10; ++i) store_.SaveFavourite(TemplateStore::EntryName(i));
  std::vector<CString> favourites = store_.ReadList(TemplateStore::kFavourites);
  ASSERT_EQ(favourites.size(), 10u);
  EXPECT_EQ(favourites.front(), u"10");
  EXPECT_EQ(favourites.back(), u"01");
  store_.SaveFavourite(u"11");  // the oldest falls off
  favourites = store_.ReadList(TemplateStore::kFavourites);
  EXPECT_EQ(favourites.front(), u"11");
  EXPECT_EQ(favourites.back(), u"02");
  store_.SaveFavourite(u"05");  // a stored one moves to the top
  favourites = store_.ReadList(TemplateStore::kFavourites);
  ASSERT_EQ(favourites.size(), 10u);
  EXPECT_EQ(favourites[0], u"05");
  EXPECT_EQ(favourites[1], u"11");
  // A name entry is found by its number.
  ASSERT_TRUE(store_.WriteList(TemplateStore::kFavourites, {u"Ann Lee:+4930", u"+4940"}));
  store_.SaveFavourite(u"+4930");
  EXPECT_EQ(store_.ReadList(TemplateStore::kFavourites), (std::vector<CString>{u"Ann Lee:+4930", u"+4940"}));
  // A list longer than ten is not the module's own: it is left alone.
  std::vector<CString> many(12, CString(u"x"));
  ASSERT_TRUE(store_.WriteList(TemplateStore::kFavourites, many));
  store_.SaveFavourite(u"+1");
  EXPECT_EQ(store_.ReadList(TemplateStore::kFavourites), many);
}

}  // namespace
