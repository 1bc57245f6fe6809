// The keypad view's display entries over a phone played by the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DisplayEntries.h"
#include "VoiceIds.h"

namespace {

struct FakePhone : CDisplayServices {
  CString Text(UINT id) override {
    static const std::map<UINT, const char16_t*> texts = {
        {IDS_TO_BE_DIALED, u"(To be Dialed)"}, {IDS_SEARCHING, u"Searching"}, {IDS_CALLING, u"Calling"},
        {IDS_RINGING, u"Ringing"}, {IDS_BUSY, u"Busy"}};
    return texts.count(id) ? CString(texts.at(id)) : CString();
  }
  bool Execute(LPCWSTR text, bool allowNetwork) override {
    executed.push_back(std::u16string(text) + (allowNetwork ? u"!" : u""));
    const std::u16string t(text);
    return t == u"*#06#" || (allowNetwork && t == u"*100#");
  }
  bool Dial(LPCWSTR number) override {
    if (dialPending) return false;
    dialled.push_back(number);
    return true;
  }
  CString RedialNumber() override { return redial; }
  void SetRedialNumber(LPCWSTR number) override { redial = number; }
  CString LookupName(LPCWSTR number) override { return contacts.count(number) ? contacts[number] : CString(); }
  int GsmNetStatus() override { return netStatus; }
  void Beep() override { ++beeps; }
  int HistorySize() override { return static_cast<int>(history.size()); }
  bool HistoryEntry(int position, CString& number, CString& name) override {
    if (position < 0 || position >= HistorySize()) return false;
    number = history[static_cast<size_t>(position)].c_str();
    name = LookupName(number);
    return true;
  }
  bool CallExists(int index) override { return index == 1 && callState != 10; }
  int CallState(int) override { return callState; }
  int CallDuration(int) override { return 75; }
  CString CallName(int) override { return callName; }
  CString CallNumber(int) override { return u"0301234"; }
  bool CallContactHasName(int) override { return !callName.IsEmpty(); }
  CString CallerIdText(int) override { return u"Unknown Caller"; }
  CString DisplayName(LPCWSTR number) override { return std::u16string(number) == u"0301234" ? u"Office" : u""; }
  void Answer(int index) override { answered.push_back(index); }
  void Dtmf(WCHAR tone) override { tones += tone; }

  std::vector<std::u16string> executed, dialled;
  std::vector<std::u16string> history;  // oldest first
  std::map<std::u16string, CString> contacts;
  std::vector<int> answered;
  std::u16string tones;
  CString redial, callName;
  int netStatus = 1, beeps = 0, callState = 4;
  bool dialPending = false;
};

int Type(CDisplayEntry& entry, const std::u16string& keys) {
  int result = 0;
  for (char16_t key : keys) result = entry.OnKey(key);
  return result;
}

std::u16string Line(const CDisplayEntry& entry, int line) { return std::u16string(entry.GetText(line, 0)); }

TEST(NumberEntry, TypingBackspaceAndServiceStrings) {
  FakePhone phone;
  CNumberEntry entry(phone);
  EXPECT_EQ(Type(entry, u"12a"), CDisplayEntry::kTaken);
  EXPECT_EQ(Line(entry, 0), u"12A") << "letters are stored in upper case";
  EXPECT_EQ(entry.OnKey(8), 0);
  EXPECT_EQ(Type(entry, u"\b\b"), CDisplayEntry::kFinished) << "the last character gone ends the entry";
  // A complete service string runs as soon as its hash is typed.
  EXPECT_EQ(Type(entry, u"*#06#"), CDisplayEntry::kFinished);
  EXPECT_EQ(phone.executed.back(), u"*#06#");
  EXPECT_EQ(Line(entry, 0), u"");
  phone.netStatus = 2;
  EXPECT_EQ(Line(entry, 1), u"Searching");
}

TEST(NumberEntry, ANumberLongerThanADialStringTakesNoMoreCharacters) {
  FakePhone phone;
  CNumberEntry entry(phone);
  Type(entry, std::u16string(40, u'5'));
  EXPECT_EQ(entry.GetTyped().GetLength(), CNumberEntry::kMaxLength);
}

TEST(NumberEntry, EnterSendsAServiceStringOrDialsAndThenIgnoresKeys) {
  FakePhone phone;
  CNumberEntry entry(phone);
  Type(entry, u"5551234\r");
  EXPECT_EQ(phone.dialled, (std::vector<std::u16string>{u"5551234"}));
  EXPECT_EQ(std::u16string(phone.redial), u"5551234");
  EXPECT_EQ(entry.OnKey('9'), CDisplayEntry::kTaken);
  EXPECT_EQ(entry.GetTyped(), CString(u"5551234"));

  CNumberEntry ussd(phone);
  Type(ussd, u"*100#\r");
  EXPECT_EQ(phone.executed.back(), u"*100#!");
  EXPECT_EQ(phone.dialled.size(), 1u) << "a service string is never dialled";
}

TEST(NumberEntry, ADialThatWasNotQueuedLeavesTheNumberEditable) {
  FakePhone phone;
  phone.dialPending = true;
  CNumberEntry entry(phone);
  Type(entry, u"555\r");
  EXPECT_FALSE(entry.IsSent());
  EXPECT_EQ(Type(entry, u"6"), CDisplayEntry::kTaken);
  EXPECT_EQ(entry.GetTyped(), CString(u"5556"));
}

TEST(NumberEntry, EnterOnAnEmptyEntryFillsInTheRedialNumberWithTheContactsName) {
  FakePhone phone;
  phone.redial = u"0301234";
  phone.contacts[u"0301234"] = u"Alice Smith (w)";
  CNumberEntry entry(phone);
  EXPECT_EQ(entry.OnKey(13), 0);
  EXPECT_EQ(Line(entry, 0), u"Alice Smith (w)");
  EXPECT_TRUE(phone.dialled.empty());
}

TEST(NumberEntry, TheCursorKeysStepThroughTheHistoryAndWrapWithABeep) {
  FakePhone phone;
  phone.history = {u"111", u"", u"222", u"111", u"333"};
  CNumberEntry entry(phone);
  Type(entry, u"333");
  const std::vector<std::pair<int, std::u16string>> steps = {
      {0x28, u"111"}, {0x28, u"222"}, {0x28, u"111"}, {0x28, u"333"}};
  for (const auto& [key, expected] : steps) {
    EXPECT_EQ(entry.OnKey(key), CDisplayEntry::kTaken);
    EXPECT_EQ(entry.GetTyped(), CString(expected.c_str()));
  }
  EXPECT_EQ(phone.beeps, 1) << "the wrap to the newest end";
  CNumberEntry empty(phone);
  EXPECT_EQ(empty.OnKey(0x26), CDisplayEntry::kTaken);
  EXPECT_EQ(empty.GetTyped(), CString(u""));
}

TEST(CallEntry, DigitsDuringAnActiveCallAreToneAndShownAfterTheName) {
  FakePhone phone;
  CCallEntry entry(phone, 1);
  EXPECT_EQ(Line(entry, 0), u"Office") << "the display name of a number without a contact name";
  EXPECT_EQ(Line(entry, 1), u"01:15");
  EXPECT_EQ(Type(entry, u"12"), CDisplayEntry::kTaken);
  EXPECT_EQ(phone.tones, u"12");
  EXPECT_EQ(Line(entry, 0), u"Office-12-");
  // Letters and "+" are shown but only the network's tones are played.
  EXPECT_EQ(Type(entry, u"a+x"), CDisplayEntry::kTaken);
  EXPECT_EQ(phone.tones, u"12A");
  EXPECT_EQ(Line(entry, 0), u"Office-12A+X-");
  Type(entry, u"\b\b\b");
  EXPECT_EQ(Type(entry, u"\b\b"), 0) << "an empty digit string does not end the call";
  EXPECT_EQ(entry.OnKey(0x26), 0);
}

TEST(CallEntry, KeysOfACallThatIsNotActive) {
  FakePhone phone;
  phone.callState = 1;
  phone.callName = u"Alice (m)";
  CCallEntry entry(phone, 1);
  EXPECT_EQ(Line(entry, 1), u"Ringing");
  EXPECT_EQ(entry.OnKey('5'), CDisplayEntry::kNotForEntry);
  EXPECT_EQ(entry.OnKey(13), 0);
  EXPECT_EQ(phone.answered, (std::vector<int>{1}));
  phone.callState = 0;
  EXPECT_EQ(Line(entry, 1), u"Calling");
  CBusyEntry busy(phone, entry);
  EXPECT_EQ(Line(busy, 0), u"Alice (m)");
  EXPECT_EQ(Line(busy, 1), u"Busy");
}

}  // namespace
