// The factory templates and variables as each translated language file of
// the module ships them: a handheld in that language writes them at its
// first start, and a template sent from it must read with every field
// filled. Each template field names a variable of the same file with a value
// the variable lists, so that tapping the field offers the variable's values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FieldText.h"
#include "SmsIds.h"
#include "TempDevice.h"
#include "TemplateStore.h"
#include "afx/ModuleState.h"
#include "hdk/Text.h"
#include "win32/modules.h"

namespace fs = std::filesystem;

namespace {

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

bool Lists(const std::vector<CString>& values, const CString& value) {
  for (const CString& v : values) {
    if (v == value) return true;
  }
  return false;
}

class FactoryLanguage : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const fs::path target = device_.path() / "fs" / "Velmor Disk" / GetParam() / "SmsLang.dll";
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::path(SMS_LANGUAGE_DIR) / GetParam() / "SmsLang.dll", target);
    const std::u16string path = u"\\Velmor Disk\\" + std::u16string(GetParam().begin(), GetParam().end()) +
                                u"\\SmsLang.dll";
    language_ = LoadDriver(path.c_str());
    ASSERT_NE(language_, nullptr);
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(language_);
  }
  void TearDown() override {
    if (!language_) return;
    AfxSetResourceHandle(previous_);
    FreeLibrary(language_);
  }

  hdk::testing::TempDevice device_;
  HMODULE language_ = nullptr;
  HINSTANCE previous_ = nullptr;
};

TEST_P(FactoryLanguage, TemplatesNameTheirOwnVariablesAndSendWithEveryFieldFilled) {
  TemplateStore store;
  store.WriteFactoryTemplates();
  store.WriteFactoryVariables();
  ASSERT_EQ(store.TemplateNames().size(), 9u);
  ASSERT_EQ(store.SubsectionNames(TemplateStore::kVariables).size(), 11u);
  EXPECT_FALSE(store.TemplateBody(Text(IDS_SIGNATURE_TEMPLATE)).IsEmpty());
  EXPECT_FALSE(store.TemplateBody(Text(IDS_GREETING_TEMPLATE)).IsEmpty());

  // The names the module looks variables up by.
  std::vector<CString> known;
  for (UINT id = IDS_VARIABLE_FIRST; id <= IDS_VARIABLE_TIME; ++id) known.push_back(Text(id));
  std::vector<CString> formats;
  for (UINT id = IDS_FORMAT_FIRST; id < IDS_FORMAT_FIRST + 6; ++id) formats.push_back(Text(id));
  for (const CString& name : known) EXPECT_TRUE(store.VariableExists(name)) << hdk::toUtf8(name.str());

  const PersonValues sender{u"Anna", u"Berg", u"", u"", u"+4930123"};
  const PersonValues recipient{u"Carl", u"Dorn", u"Carl Dorn", u"CD", u"+4940456"};
  SYSTEMTIME now{};
  now.wYear = 2003;
  now.wMonth = 6;
  now.wDay = 17;
  now.wHour = 10;
  now.wMinute = 5;
  for (const CString& name : store.TemplateNames()) {
    const CString body = store.TemplateBody(name);
    SCOPED_TRACE(hdk::toUtf8(body.str()));
    for (int open = body.Find(u'['); open >= 0; open = body.Find(u'[', open + 1)) {
      const int close = body.Find(u']', open);
      ASSERT_GT(close, open);
      const CString field = body.Mid(open + 1, close - open - 1);
      const int colon = field.Find(u':');
      ASSERT_GT(colon, 0);
      const CString variable = field.Left(colon), value = field.Mid(colon + 1);
      EXPECT_TRUE(Lists(known, variable)) << hdk::toUtf8(variable.str()) << " is not a name the module knows";
      if (variable == Text(IDS_VARIABLE_SENDER) || variable == Text(IDS_VARIABLE_RECIPIENT) ||
          variable == Text(IDS_VARIABLE_CONTACT)) {
        bool format = false;
        for (const CString& f : formats) format = format || f.CompareNoCase(value) == 0;
        EXPECT_TRUE(format) << hdk::toUtf8(value.str()) << " is no name format";
      } else {
        EXPECT_TRUE(Lists(store.VariableValues(variable), value))
            << hdk::toUtf8(value.str()) << " is not listed by " << hdk::toUtf8(variable.str());
      }
    }
    bool senderMissing = false;
    const CString sent = ExpandFields(body, sender, recipient, now, senderMissing);
    EXPECT_FALSE(senderMissing);
    const std::string shown = hdk::toUtf8(sent.str());
    for (WCHAR delimiter : {u'[', u']', u'<', u'>'}) EXPECT_LT(sent.Find(delimiter), 0) << shown;
    if (body.Find(u"[" + Text(IDS_VARIABLE_DATE) + u":") >= 0) {
      EXPECT_GE(sent.Find(u"2003-06-17"), 0) << shown;
    }
    if (body.Find(u"[" + Text(IDS_VARIABLE_TIME) + u":") >= 0) {
      EXPECT_GE(sent.Find(u"10:05"), 0) << shown;
    }
  }
}

std::vector<std::string> Languages() {
  std::vector<std::string> folders;
  std::string list = SMS_LANGUAGES;
  for (size_t at = 0; at < list.size();) {
    const size_t comma = std::min(list.find(',', at), list.size());
    folders.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return folders;
}

INSTANTIATE_TEST_SUITE_P(Translated, FactoryLanguage, ::testing::ValuesIn(Languages()),
                         [](const auto& info) { return info.param; });

}  // namespace
