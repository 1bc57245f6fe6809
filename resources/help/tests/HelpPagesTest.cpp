// Every help page holds the topics the programs link to ("hdx.htm#Voice"),
// once each, in the same order as the English page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::string page(const std::string& language) {
  std::ifstream in(std::string(HELP_SOURCE_DIR) + "/" + language + ".htm");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> anchors(const std::string& language) {
  const std::string page = ::page(language);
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

// The phone topic names the keypad's keys by what the phone window's skins
// print on them: "S" starts a call, "E" ends it.
TEST(HelpPages, ThePhoneTopicNamesTheKeysTheKeypadShows) {
  for (const char* language : {"en", "de", "fr", "es", "it"}) {
    const std::string text = page(language);
    const size_t voice = text.find("<a name=\"Voice\">");
    const size_t end = text.find("<a name=", voice + 1);
    ASSERT_NE(voice, std::string::npos) << language;
    const std::string topic = text.substr(voice, end - voice);
    EXPECT_NE(topic.find("<b>S</b>"), std::string::npos) << language;
    EXPECT_NE(topic.find("<b>E</b>"), std::string::npos) << language;
  }
}

}  // namespace
