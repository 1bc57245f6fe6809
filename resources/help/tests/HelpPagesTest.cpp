// Every help page holds the topics the programs link to ("hdx.htm#Voice"),
// once each, in the same order as the English page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::vector<std::string> anchors(const std::string& language) {
  std::ifstream in(std::string(HELP_SOURCE_DIR) + "/" + language + ".htm");
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  std::vector<std::string> found;
  const std::regex anchor("<a name=\"([A-Za-z_]+)\">");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), anchor); it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

TEST(HelpPages, EachLanguageHoldsEveryLinkedTopicOnce) {
  const std::vector<std::string> topics = {"Main_Contents", "Voice",      "VoiceSettings", "SMS",
                                           "Contact",       "Carrierset", "GPRS",          "Diagnostic"};
  for (const char* language : {"en", "de", "fr", "es", "it"}) {
    EXPECT_EQ(anchors(language), topics) << language;
  }
}

}  // namespace
