#include <filesystem>

#include "FilesFixture.h"
#include "win32/process.h"

namespace {

class ProcessStart : public FilesFixture {
 protected:
  // Puts a program of the handheld at \Windows\<name>.
  void install(const std::string& name) {
    ASSERT_NE(GetFileAttributesW(u"\\Windows"), INVALID_FILE_ATTRIBUTES);
    std::filesystem::copy_file(FILES_PEER, hdk::objectStoreRoot() / "Windows" / name);
  }

  static DWORD runToEnd(const char16_t* image, const char16_t* commandLine) {
    std::u16string line = commandLine ? commandLine : u"";
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(image, commandLine ? line.data() : nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        nullptr, &info)) {
      return 0xDEAD0000u | GetLastError();
    }
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    return code;
  }
};

TEST_F(ProcessStart, ProgramStartedByCePathReturnsItsExitCode) {
  install("Autosetup.exe");
  EXPECT_EQ(runToEnd(u"\\Windows\\Autosetup.exe", u"7"), 7u);
  EXPECT_EQ(runToEnd(u"\\WINDOWS\\autosetup.EXE", u"42"), 42u);
  // A bare name is found in \Windows, ".exe" added.
  EXPECT_EQ(runToEnd(u"Autosetup", u"3"), 3u);
}

TEST_F(ProcessStart, MissingProgramOrBadPathFails) {
  EXPECT_EQ(runToEnd(u"\\Windows\\Missing.exe", nullptr), 0xDEAD0000u | ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(runToEnd(u"\\Nowhere\\Missing.exe", nullptr), 0xDEAD0000u | ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(runToEnd(u"\\..\\bin\\sh", nullptr), 0xDEAD0000u | ERROR_ACCESS_DENIED);
}

}  // namespace
