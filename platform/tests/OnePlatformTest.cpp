// Every deliverable binds to the one shared platform library: a copy of the
// platform's code linked into a library or module would run beside the
// shared one with statics of its own (a second font registry, window
// manager, handle table), and its pages would count again in every process
// that loads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The functions a binary defines in its code (strong definitions only: an
// inline function of a header is defined weakly wherever it is used).
std::set<std::string> definedFunctions(const std::filesystem::path& file, bool dynamic) {
  std::set<std::string> names;
  const std::string command = std::string("nm --defined-only ") + (dynamic ? "-D " : "") + "'" + file.string() + "' 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, out)) {
    char kind = 0;
    char name[4000] = {};
    if (std::sscanf(line, "%*s %c %3999s", &kind, name) == 2 && (kind == 'T' || kind == 't')) names.insert(name);
  }
  pclose(out);
  return names;
}

bool isElf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  return in.gcount() == 4 && std::string(head, 4) == "\x7f" "ELF";
}

TEST(OnePlatform, NoDeliverableCarriesACopyOfThePlatform) {
  const std::set<std::string> platform = definedFunctions(PLATFORM_LIBRARY, true);
  ASSERT_GT(platform.size(), 1000u) << "no functions read from " << PLATFORM_LIBRARY;
  ASSERT_TRUE(platform.count("_Z14LoadLibraryExWPKDsPvj"));
  std::vector<std::string> checked;
  for (const auto& entry : std::filesystem::directory_iterator(DELIVERABLES)) {
    if (!entry.is_regular_file() || !isElf(entry.path())) continue;
    checked.push_back(entry.path().filename().string());
    std::vector<std::string> copied;
    for (const auto& name : definedFunctions(entry.path(), false)) {
      if (platform.count(name)) copied.push_back(name);
    }
    EXPECT_TRUE(copied.empty()) << entry.path().filename() << " defines " << copied.size()
                                << " functions of the platform, the first " << copied.front();
  }
  // The GSM library and the modules that draw pictures were the ones that
  // once carried a copy.
  for (const char* name : {"RadioCore.dll", "Voice.hdm", "Launcher.hdm", "Sms.hdm", "Halcyon Deck.exe"}) {
    EXPECT_NE(std::find(checked.begin(), checked.end(), name), checked.end()) << name << " was not built";
  }
}

}  // namespace
