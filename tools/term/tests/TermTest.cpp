// hdk-term started where no handheld runs: it says which handheld it looked
// for and leaves the file system as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TermRun {
  int status = -1;
  std::string errors;
};

// Runs hdk-term in `folder` with the given environment prefix, input closed.
TermRun term(const fs::path& folder, const std::string& environment) {
  const fs::path errors = folder.parent_path() / "term.err";
  const std::string command = "cd '" + folder.string() + "' && " + environment + " '" HDK_TERM "' COM9: </dev/null 2>'" +
                              errors.string() + "'";
  TermRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  run.errors.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

TEST(Term, WithoutARunningHandheldItSaysWhichItLookedForAndCreatesNothing) {
  const fs::path base = fs::temp_directory_path() / ("hdk-term-" + std::to_string(::getpid()));
  const fs::path elsewhere = base / "elsewhere";
  fs::create_directories(elsewhere);

  // From another folder: the handheld of the build's own tree is meant.
  const TermRun beside = term(elsewhere, "env -u HALCYON_DEVICE");
  EXPECT_EQ(beside.status, 1);
  EXPECT_NE(beside.errors.find("no handheld runs at "), std::string::npos) << beside.errors;
  EXPECT_NE(beside.errors.find("var/device"), std::string::npos) << beside.errors;

  // A handheld named by HALCYON_DEVICE that does not exist stays so.
  const fs::path named = base / "named";
  const TermRun missing = term(elsewhere, "HALCYON_DEVICE='" + named.string() + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find(named.string()), std::string::npos) << missing.errors;

  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(fs::exists(named));
  fs::remove_all(base);
}

}  // namespace
