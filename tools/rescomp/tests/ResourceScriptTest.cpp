#include "ResourceScript.h"

#include <gtest/gtest.h>

namespace {

using hdk::ResourceKey;
using hdk::rescomp::parseResourceScript;

std::optional<std::string> noIncludes(const std::string&) { return std::nullopt; }

TEST(ResourceScript, ReadsStringsAndFileResources) {
  const char* script = R"(// header
#include "resource.h"
#define IDS_LOCAL 7
STRINGTABLE DISCARDABLE
BEGIN
  IDS_TITLE "PhoneBook"
  IDS_LOCAL, L"Tab\there ""quoted"" \\ \"x\"\nend"
  0x20 "hex id"
END
/* a block
   comment */
IDB_LOGO  BITMAP  "logo.bmp"
100       CMD_MAP "voice.cmdmap"
ok_icon   png     "ok.png"
7         RCDATA  PRELOAD "table.bin"
LANGUAGE 9, 1
)";
  auto readInclude = [](const std::string& name) -> std::optional<std::string> {
    if (name != "resource.h") return std::nullopt;
    return "#ifndef RESOURCE_H\n#define IDS_TITLE 4412\n  #define IDB_LOGO 120\n#endif\n";
  };
  std::string error;
  auto contents = parseResourceScript(script, readInclude, &error);
  ASSERT_TRUE(contents) << error;
  EXPECT_EQ(contents->includes, std::vector<std::string>{"resource.h"});
  ASSERT_EQ(contents->strings.size(), 3u);
  EXPECT_EQ(contents->strings.at(4412), u"PhoneBook");
  EXPECT_EQ(contents->strings.at(7), u"Tab\there \"quoted\" \\ \"x\"\nend");
  EXPECT_EQ(contents->strings.at(32), u"hex id");

  ASSERT_EQ(contents->files.size(), 4u);
  EXPECT_EQ(contents->files[0].type, ResourceKey::fromNumber(2));
  EXPECT_EQ(contents->files[0].name, ResourceKey::fromNumber(120));
  EXPECT_EQ(contents->files[0].file, "logo.bmp");
  EXPECT_EQ(contents->files[1].type, ResourceKey::fromName(u"CMD_MAP"));
  EXPECT_EQ(contents->files[1].name, ResourceKey::fromNumber(100));
  EXPECT_EQ(contents->files[2].type, ResourceKey::fromName(u"PNG"));
  EXPECT_EQ(contents->files[2].name, ResourceKey::fromName(u"OK_ICON"));
  EXPECT_EQ(contents->files[3].type, ResourceKey::fromNumber(10));
  EXPECT_EQ(contents->files[3].line, 15);
}

TEST(ResourceScript, ReportsMistakesWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 \"open", "line 3: text without closing quote"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "STRINGTABLE without END"},
      {"STRINGTABLE\nBEGIN\n  UNKNOWN \"a\"\nEND", "line 3: unknown id UNKNOWN"},
      {"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND", "line 3: string id above 65535"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND", "line 4: string 1 given twice"},
      {"STRINGTABLE\nBEGIN\n  1 \"\\q\"\nEND", "line 3: unknown escape \\q"},
      {"\n\n1 DIALOG \"x\"", "line 3: DIALOG resources are not supported yet"},
      {"1 PNG logo.png", "line 1: expected a quoted file name"},
      {"1 PNG \"a\"\n1 png \"b\"", "line 2: resource given twice"},
      {"#include \"missing.h\"", "line 1: cannot read missing.h"},
      {"12x RCDATA \"a\"", "line 1: bad number 12x"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseResourceScript(c.script, noIncludes, &error)) << c.script;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " gave " << error;
  }
}

}  // namespace
