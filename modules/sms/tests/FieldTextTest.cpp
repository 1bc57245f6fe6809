// Field texts: template insertion in the editor's form, finding the field at
// a position, relative dates and times, and the expansion at sending, with
// texts that are not well formed.
#include <gtest/gtest.h>

#include "FieldText.h"
#include "TempDevice.h"
#include "TemplateStore.h"

namespace {

SYSTEMTIME At(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  return t;
}

TEST(FieldText, TemplatesConvertToTheEditorsForm) {
  hdk::testing::TempDevice device;
  TemplateStore store;
  store.WriteFactoryVariables();
  ASSERT_TRUE(store.WriteVariable(u"Blank", u"", {u"one"}));
  struct Case {
    const WCHAR* body;
    const WCHAR* shown;
    bool converted;
  };
  const Case cases[] = {
      {u"[Greeting:Hello] [Recipient:First Name],", u"<Hello> [Recipient:First Name],", true},
      {u"Can we meet [Date:Today]?", u"Can we meet [Date:Today]?", true},
      {u"[Ending] x", u"<Regards> x", true},             // no value: the default
      {u"[Ending:]", u"<Regards>", true},
      {u"[Blank]", u"<Blank>", true},                    // no default: the name
      {u"[Unknown]", u"<Unknown>", true},
      {u"[Time]", u"[Time:Now]", true},
      {u"plain text", u"plain text", false},
      {u"a ] b [Greeting:Hi]", u"a ] b <Hi>", true},     // a "]" before the "[" is text
      {u"[Greeting:Hi", u"[Greeting:Hi", false},         // unbalanced: left as text
      {u"[a [Greeting:Hi] c]", u"[a <Hi> c]", true},
      {u"[]", u"<>", true},                              // an empty name
  };
  for (const Case& c : cases) {
    bool converted = false;
    EXPECT_EQ(ConvertTemplateBody(c.body, store, &converted), c.shown) << CString(c.body).str().size();
    EXPECT_EQ(converted, c.converted);
  }
}

TEST(FieldText, TheFieldAroundAPosition) {
  struct Case {
    const WCHAR* text;
    int position;
    const WCHAR* field;
    int open;
  };
  const Case cases[] = {
      {u"Hi <Hello> there", 6, u"<Hello>", 3},
      {u"Hi <Hello> there", 3, u"", -1},                // before the field
      {u"Hi <Hello> there", 11, u"", 3},                // after it
      {u"x [Time:Now] y", 8, u"[Time:Now]", 2},
      {u"x [Time:Now <a> y", 14, u"<a>", 12},           // the nearer opening delimiter
      {u"x [Time:Now y", 8, u"", 2},                    // no closing delimiter
      {u"x ] y", 3, u"", -1},
  };
  for (const Case& c : cases) {
    int open = -1;
    EXPECT_EQ(FindFieldAt(c.text, c.position, &open), c.field) << c.position;
    EXPECT_EQ(open, c.open) << c.position;
  }
  EXPECT_EQ(FindFieldAt(u"ab", 5), u"");
}

TEST(FieldText, RelativeDatesAndTimesBecomeAbsolute) {
  EXPECT_EQ(MakeDateTimeValue(u"Time", u"in 1 hour", At(2003, 6, 17, 23, 30)), u"00:30");
  EXPECT_EQ(MakeDateTimeValue(u"Time", u"in 45 minutes", At(2003, 6, 17, 9, 20)), u"10:05");
  EXPECT_EQ(MakeDateTimeValue(u"Time", u"in 1 hour 30 minutes", At(2003, 6, 17, 22, 45)), u"00:15");
  EXPECT_EQ(MakeDateTimeValue(u"Time", u"Now", At(2003, 6, 17, 9, 5)), u"09:05");
  EXPECT_EQ(MakeDateTimeValue(u"Date", u"tomorrow", At(2003, 12, 31, 12, 0)), u" on 2004-01-01");
  EXPECT_EQ(MakeDateTimeValue(u"Date", u"yesterday", At(2004, 3, 1, 12, 0)), u" on 2004-02-29");
  EXPECT_EQ(MakeDateTimeValue(u"Date", u"today", At(2003, 6, 17, 0, 0)), u" on 2003-06-17");
}

TEST(FieldText, ExpansionReplacesFieldsAndLeavesOtherTextAsWritten) {
  PersonValues sender;
  sender.firstName = u"Ann";
  sender.phone = u"+4930";
  PersonValues recipient;
  recipient.firstName = u"Bo";
  recipient.fullName = u"Bo Berg";
  recipient.phone = u"+4940";
  struct Case {
    const WCHAR* text;
    const WCHAR* sent;
    bool senderMissing;
  };
  const Case cases[] = {
      {u"Please call me at [Sender:Phone].", u"Please call me at +4930.", false},
      {u"[Sender:Initials]", u"A", false},
      {u"[Sender:Last Name]!", u"!", true},
      {u"[Sender:Full Name]", u"Ann ", false},
      {u"<Hello> [Recipient:First Name],", u"Hello Bo,", false},
      {u"[Recipient:Name and Phone]", u"Bo Berg, +4940", false},
      {u"[Recipient:Nickname]", u"", false},
      {u"Can we meet [Date:today] at [Time:Now] <for lunch>?", u"Can we meet on 2003-06-17 at 09:05 for lunch?",
       false},
      {u"Now [Date:Today]", u"Now Today", false},
      {u"[Contact:Full Name] has called.", u"Full Name has called.", false},
      {u"Hi,\r\n[Contact:Ann Lee] has called at\r\n[Time:Now]", u"Hi,\r\nAnn Lee has called at\r\n09:05", false},
      {u"Meeting Time: 5pm, a<b", u"Meeting Time: 5pm, a<b", false},
      {u"a ] b [Sender:Phone]", u"a ] b +4930", false},
      {u"[Sender:Phone", u"[Sender:Phone", false},
      {u"[Greeting]", u"Greeting", false},
      {u"[]", u"", false},
  };
  for (const Case& c : cases) {
    bool missing = false;
    EXPECT_EQ(ExpandFields(c.text, sender, recipient, At(2003, 6, 17, 9, 5), missing).str(), CString(c.sent).str())
        << CString(c.text).str().size();
    EXPECT_EQ(missing, c.senderMissing);
  }
}

TEST(FieldText, AValueHoldingAFieldIsSentAsItIs) {
  // Data from the phone book or the settings may look like a field; it is
  // never expanded again.
  PersonValues sender;
  sender.phone = u"[Sender:Phone]";
  PersonValues recipient;
  recipient.firstName = u"[Recipient:First Name]";
  bool missing = false;
  EXPECT_EQ(ExpandFields(u"[Recipient:First Name] [Sender:Phone]", sender, recipient, At(2003, 1, 1, 0, 0), missing),
            u"[Recipient:First Name] [Sender:Phone]");
}

TEST(FieldText, RecipientsSplitAtCommasWithoutBlanks) {
  EXPECT_EQ(SplitRecipients(u" +49 30 , ,0171-5/5 ,(040)1"),
            (std::vector<CString>{u"+4930", u"0171-5/5", u"(040)1"}));
  EXPECT_TRUE(SplitRecipients(u" , ,, ").empty());
  EXPECT_TRUE(IsRecipientText(u"+49 (30) 1-2/3 #*,"));
  for (const WCHAR* bad : {u"0171a", u"\"", u"0171;1", u"+49\r"}) EXPECT_FALSE(IsRecipientText(bad));
  EXPECT_EQ(DialableNumber(u"(040) 12-34/5"), u"04012345");
  EXPECT_EQ(DialableNumber(u"+49 30#*"), u"+4930#*");
}

TEST(FieldText, ValidityListIndexesAndCodes) {
  const int codes[] = {11, 71, 167, 175, 255};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ValidityOfIndex(i), codes[i]);
    EXPECT_EQ(IndexOfValidity(codes[i]), i);
  }
  EXPECT_EQ(ValidityOfIndex(-1), 255);
  EXPECT_EQ(ValidityOfIndex(5), 255);
  EXPECT_EQ(IndexOfValidity(143), 0);  // a stored code the list does not offer
}

}  // namespace
