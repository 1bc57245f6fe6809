#include "FilesFixture.h"
#include "hdk/FileFaults.h"

namespace {

using hdk::files::FaultPoint;

class FileReplace : public FilesFixture {
 protected:
  void TearDown() override { hdk::files::clearFaults(); }

  // The save pattern of the system's programs: write a temporary file in
  // pieces, flush it, then replace the target with it in one rename.
  static bool save(const std::u16string& target, const std::string& content) {
    const std::u16string temp = target + u".tmp";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < content.size(); at += 1000) {
      DWORD written = 0;
      auto piece = static_cast<DWORD>(std::min<size_t>(1000, content.size() - at));
      ok = WriteFile(h, content.data() + at, piece, &written, nullptr) && written == piece;
    }
    ok = ok && FlushFileBuffers(h);
    CloseHandle(h);
    ok = ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
  }
};

TEST_F(FileReplace, ReplacedFileIsOldOrNewWhateverStepFails) {
  const std::u16string target = u"\\Program Files\\HDPrefs.dat";
  const std::string oldContent(2500, 'o');
  const std::string newContent(3500, 'n');  // four writes, a flush and a rename
  int failures = 0;
  for (int point = 1; point < 50; ++point) {
    ASSERT_TRUE(save(target, oldContent));
    hdk::files::failNth(FaultPoint::Any, point);
    bool saved = save(target, newContent);
    hdk::files::clearFaults();
    std::string now = readFile(target);
    if (saved) {
      EXPECT_EQ(now, newContent);
      EXPECT_EQ(failures, 6) << "four writes, a flush and a rename should each have failed once";
      return;
    }
    ++failures;
    EXPECT_EQ(now, oldContent) << "failure at point " << point;
  }
  FAIL() << "the save never completed";
}

TEST_F(FileReplace, EachKindOfFaultAndAFullDisk) {
  ASSERT_TRUE(writeFile(u"\\Temp\\log.txt", "start"));
  HANDLE h = CreateFileW(u"\\Temp\\log.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  hdk::files::failNth(FaultPoint::Write, 2);
  EXPECT_TRUE(WriteFile(h, "a", 1, &n, nullptr));
  EXPECT_EQ(errorOf(WriteFile(h, "b", 1, &n, nullptr)), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(WriteFile(h, "c", 1, &n, nullptr));

  hdk::files::failNth(FaultPoint::Flush, 1);
  EXPECT_TRUE(WriteFile(h, "d", 1, &n, nullptr));  // writes are not counted now
  EXPECT_EQ(errorOf(FlushFileBuffers(h)), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_TRUE(FlushFileBuffers(h));

  hdk::files::setDiskFull(true);
  EXPECT_EQ(errorOf(WriteFile(h, "e", 1, &n, nullptr)), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(CreateFileW(u"\\Temp\\other.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  hdk::files::setDiskFull(false);
  CloseHandle(h);
  EXPECT_EQ(readFile(u"\\Temp\\log.txt"), "acdrt");

  hdk::files::failNth(FaultPoint::Rename, 1);
  EXPECT_EQ(errorOf(MoveFileW(u"\\Temp\\log.txt", u"\\Temp\\log.old")), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(readFile(u"\\Temp\\log.txt"), "acdrt");
  EXPECT_TRUE(MoveFileW(u"\\Temp\\log.txt", u"\\Temp\\log.old"));
}

}  // namespace
