// ShellExecuteEx: documents open with their associated program, shortcuts
// with their target; programs of our own start for real, the handheld's
// built-in ones are recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDevice.h"
#include "hdk/Device.h"
#include "hdk/FatFileSystem.h"
#include "hdk/MountedVolume.h"
#include "hdk/Shell.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/registry.h"
#include "win32/shellapi.h"

namespace hdk::testing {
namespace {

namespace fs = std::filesystem;

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path windows = deviceDirectory() / "fs" / "Windows";
    fs::create_directories(windows / "Help");
    fs::copy_file(SHELL_PEER_PATH, windows / "ShellPeer.exe");
    std::ofstream(windows / "Help" / "hdx.htm") << "<html></html>";
    std::ofstream(windows / "data.hdx") << "data";
    std::ofstream(windows / "notes.xyz") << "x";
  }

  static SHELLEXECUTEINFOW request(const char16_t* file, const char16_t* parameters = nullptr) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    return info;
  }

  // The peer's one argument, once its process has ended.
  static std::string peerArgument(HANDLE process) {
    EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process);
    std::ifstream in(deviceDirectory() / "started.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void setDefault(const char16_t* key, const char16_t* value) {
    HKEY opened = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, 0, nullptr, &opened, &disposition), ERROR_SUCCESS);
    std::u16string text(value);
    RegSetValueExW(opened, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(opened);
  }

  TempDevice device_;
};

TEST_F(ShellExecuteTest, AHelpPageOpensInTheBuiltInBrowserWhichIsRecorded) {
  auto info = request(u"\\Windows\\Help\\hdx.htm");
  ASSERT_TRUE(ShellExecuteExW(&info));
  EXPECT_GT(reinterpret_cast<uintptr_t>(info.hInstApp), 32u);
  EXPECT_EQ(info.hProcess, nullptr);
  EXPECT_EQ(shell::recordedStarts(),
            (std::vector<shell::RecordedStart>{{u"\\Windows\\iexplore.exe", u"\"\\Windows\\Help\\hdx.htm\""}}));

  // The control panel by its bare name, as the status strip starts it.
  shell::clearRecordedStarts();
  auto panel = request(u"ctlpnl", u"Linkpanel.cpl");
  ASSERT_TRUE(ShellExecuteExW(&panel));
  EXPECT_EQ(shell::recordedStarts(),
            (std::vector<shell::RecordedStart>{{u"\\Windows\\ctlpnl.exe", u"Linkpanel.cpl"}}));
}

TEST_F(ShellExecuteTest, ARegisteredAssociationStartsOurOwnProgramForReal) {
  setDefault(u".hdx", u"hdxfile");
  setDefault(u"hdxfile\\Shell\\Open\\Command", u"\"\\Windows\\ShellPeer.exe\" -open \"%1\"");
  auto info = request(u"\\Windows\\data.hdx");
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(peerArgument(info.hProcess), "-open \"\\Windows\\data.hdx\"\n");
  EXPECT_TRUE(shell::recordedStarts().empty());
}

TEST_F(ShellExecuteTest, AShortcutOpensItsTargetWithItsArgumentsFirst) {
  WCHAR shortcut[] = u"\\Windows\\Peer.lnk";
  WCHAR target[] = u"\"\\Windows\\ShellPeer.exe\" -fromlink";
  ASSERT_TRUE(SHCreateShortcut(shortcut, target));
  auto info = request(shortcut, u"extra");
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(peerArgument(info.hProcess), "-fromlink extra\n");
}

// A program on the jacket's disk, a volume mounted on the handheld, starts
// from a tap in the explorer: the loader finds the library it needs beside
// it, in its own folder first, wherever that lies.
TEST_F(ShellExecuteTest, AProgramOnAVolumeStartsWithTheLibraryBesideIt) {
  auto disk = std::make_shared<fat::MemoryDisk>(std::vector<uint8_t>(8192 * 512, 0));
  ASSERT_EQ(fat::format(*disk), DWORD(ERROR_SUCCESS));
  DWORD error = 0;
  auto volume = fat::FatFileSystem::mount(disk, error);
  ASSERT_TRUE(volume);
  files::mountVolume(u"Velmor Disk", volume);
  const auto put = [](const fs::path& from, const char16_t* to) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HANDLE file = CreateFileW(to, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return CloseHandle(file) && ok;
  };
  ASSERT_TRUE(CreateDirectoryW(u"\\Velmor Disk\\Tools", nullptr));
  ASSERT_TRUE(put(VOLUME_PEER_PATH, u"\\Velmor Disk\\Tools\\Peer.exe"));
  ASSERT_TRUE(put(VOLUME_PEER_WORD_PATH, u"\\Velmor Disk\\Tools\\PeerWord.dll"));

  auto info = request(u"\\Velmor Disk\\Tools\\Peer.exe");
  ASSERT_TRUE(ShellExecuteExW(&info)) << GetLastError();
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(peerArgument(info.hProcess), "found beside the program\n");

  // Without its library the loader refuses it, as the handheld's does.
  ASSERT_TRUE(DeleteFileW(u"\\Velmor Disk\\Tools\\PeerWord.dll"));
  info = request(u"\\Velmor Disk\\Tools\\Peer.exe");
  EXPECT_FALSE(ShellExecuteExW(&info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  files::unmountVolume(u"Velmor Disk");
}

TEST_F(ShellExecuteTest, WhatCannotOpenFailsWithTheShellsError) {
  struct Case {
    const char16_t* file;
    const char16_t* verb;
    DWORD error;
    int shellError;
  } cases[] = {
      {u"\\Windows\\Help\\missing.htm", u"open", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"\\Windows\\notes.xyz", u"open", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
      {u"\\Windows\\Help\\hdx.htm", u"print", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
      {u"nosuch.exe", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"\\Windows\\missing.lnk", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    auto info = request(c.file);
    info.lpVerb = c.verb;
    EXPECT_FALSE(ShellExecuteExW(&info)) << std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info.hInstApp), static_cast<uintptr_t>(c.shellError));
  }
  EXPECT_TRUE(shell::recordedStarts().empty());
  auto badSize = request(u"\\Windows\\Help\\hdx.htm");
  badSize.cbSize = 12;
  EXPECT_FALSE(ShellExecuteExW(&badSize));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace hdk::testing
