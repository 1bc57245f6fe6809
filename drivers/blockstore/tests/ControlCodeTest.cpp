// Every disk code with good and bad buffers, the request checks, write
// protection and the power entries.
#include <cstring>
#include <vector>

#include "DiskFixture.h"
#include "win32/errors.h"
#include "win32/flashdisk.h"
#include "win32/registry.h"

namespace blockstore::testing {
namespace {

// 0x00100000 is the default size in DiskSetup, so this gives 2048 sectors; the two must change
// together.
constexpr DWORD kSectors = 0x00100000 / 512;

class ControlCodeTest : public DiskFixture {
 protected:
  // Every test here begins with a default disk already opened, so anything that must be in the
  // flash before DSK_Init cannot be tested with this class.
  void SetUp() override {
    prepare();
    ASSERT_NE(start(), 0u);
  }
  DISK_INFO info() {
    DISK_INFO i{};
    EXPECT_TRUE(control(DISK_IOCTL_GETINFO, &i, sizeof i));
    return i;
  }
  // Turns a BOOL into one comparable code: 0 for success, else the last error. It has to wrap the
  // call directly, before another call can replace that error.
  DWORD result(BOOL ok) { return ok ? 0 : GetLastError(); }
};

TEST_F(ControlCodeTest, InformationAndGeometry) {
  DISK_INFO i = info();
  EXPECT_EQ(i.di_total_sectors, kSectors);
  EXPECT_EQ(i.di_bytes_per_sect, 512u);
  EXPECT_EQ(i.di_cylinders, 16u);
  EXPECT_EQ(i.di_heads, 2u);
  // Cylinders and heads are fixed at 16 and 2, and the sectors per track carry the size: 2048 / 32
  // = 64, and 16 * 2 * 64 gives 2048 again.
  EXPECT_EQ(i.di_sectors, kSectors / 32);
  EXPECT_EQ(i.di_flags, DWORD(DISK_INFO_FLAG_CHS_UNCERTAIN | DISK_INFO_FLAG_PAGEABLE));
  // One byte short of the structure is already refused, and so is a null buffer with the right
  // size.
  EXPECT_EQ(result(control(DISK_IOCTL_GETINFO, &i, sizeof i - 1)), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(result(control(DISK_IOCTL_GETINFO, nullptr, sizeof i)), DWORD(ERROR_INVALID_PARAMETER));

  // Set information: only a geometry the disk can serve.
  struct Case {
    DWORD total, bytes;
    DWORD size;
    DWORD error;
  };
  // DISK_INFO is six DWORDs, 24 bytes, so a size of 20 leaves out the last field. The other
  // refusals are one sector more than the disk has, and sector sizes of 0 and 1024 where only 512
  // fits.
  for (const Case& c : {Case{kSectors - 8, 512, 24, 0}, Case{kSectors + 1, 512, 24, ERROR_INVALID_PARAMETER},
                        Case{100, 0, 24, ERROR_INVALID_PARAMETER}, Case{100, 1024, 24, ERROR_INVALID_PARAMETER},
                        Case{100, 512, 20, ERROR_INVALID_PARAMETER}}) {
    DISK_INFO set{c.total, c.bytes, 16, 2, 64, 2};
    EXPECT_EQ(result(control(DISK_IOCTL_SETINFO, &set, c.size)), c.error) << c.total << " " << c.bytes;
  }
  // Only the first case was accepted, so the total is now 2040 and the refused ones left no trace.
  // Sector 2040 still exists in the flash, but it is the first one past the new end, so reading it
  // must fail.
  EXPECT_EQ(info().di_total_sectors, kSectors - 8);
  std::vector<uint8_t> sector(512);
  EXPECT_EQ(readSectors(kSectors - 8, 1, sector.data()), DWORD(ERROR_SECTOR_NOT_FOUND));
}

TEST_F(ControlCodeTest, RequestChecks) {
  std::vector<uint8_t> a(512 * 9), b(512);
  struct Case {
    const char* what;
    DWORD start, count;
    std::vector<std::pair<uint8_t*, DWORD>> buffers;
    // Shortens only the size passed to the driver; sr_num_sg keeps the full count, so the list
    // claims more descriptors than the input holds.
    DWORD inSizeCut;  // descriptors left out of the in size
    DWORD status;
  };
  // Rows with one buffer reach the range and length checks; the others test the list itself, where
  // eight buffers pass and nine do not. The two huge values guard against 32-bit sums: 0xFFFFFFFF
  // + 2 wraps to 1, and 1 + 0xFFFFFFFF wraps to 0, both of which would look like valid ends. The
  // buffers are reused between rows because only the status matters here.
  std::vector<Case> cases = {
      {"last sector", kSectors - 1, 1, {{a.data(), 512}}, 0, 0},
      {"sector after the last", kSectors, 1, {{a.data(), 512}}, 0, ERROR_SECTOR_NOT_FOUND},
      {"start near 2^32 wrapping the sum", 0xFFFFFFFF, 2, {{a.data(), 1024}}, 0, ERROR_SECTOR_NOT_FOUND},
      {"count near 2^32", 1, 0xFFFFFFFF, {{a.data(), 512}}, 0, ERROR_SECTOR_NOT_FOUND},
      {"nine buffers", 0, 9, std::vector<std::pair<uint8_t*, DWORD>>(9, {a.data(), 512}), 0, ERROR_INVALID_PARAMETER},
      {"no buffer", 0, 0, {}, 0, ERROR_INVALID_PARAMETER},
      {"buffer list shorter than its count", 0, 2, {{a.data(), 512}, {b.data(), 512}}, 1, ERROR_INVALID_PARAMETER},
      {"buffers larger than the sectors", 0, 1, {{a.data(), 1024}}, 0, ERROR_INVALID_PARAMETER},
      {"buffers smaller than the sectors", 0, 2, {{a.data(), 1000}}, 0, ERROR_INVALID_PARAMETER},
      {"eight buffers", 0, 8, std::vector<std::pair<uint8_t*, DWORD>>(8, {a.data(), 512}), 0, 0},
  };
  for (auto code : {DISK_IOCTL_READ, DISK_IOCTL_WRITE}) {
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (code == DISK_IOCTL_READ ? " read" : " write"));
      auto r = request(c.start, c.count, c.buffers);
      DWORD inSize = DWORD(r.bytes.size()) - c.inSizeCut * DWORD(sizeof(SG_BUF));
      // The outcome is reported twice, as the last error and in sr_status, and both must agree for
      // reads and writes alike.
      EXPECT_EQ(result(control(code, r.get(), inSize)), c.status);
      EXPECT_EQ(r.get()->sr_status, c.status);
    }
  }
  // A request header cut short gets no status at all.
  auto r = request(0, 1, {{a.data(), 512}});
  EXPECT_EQ(result(control(DISK_IOCTL_READ, r.get(), 12)), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(result(control(DISK_IOCTL_READ, nullptr, DWORD(r.bytes.size()))), DWORD(ERROR_INVALID_PARAMETER));
}

// Sector 0 split over caller buffers: the marker bytes 444..447 are cleared
// where they land, in whichever buffer, and nothing past a buffer is touched.
TEST_F(ControlCodeTest, ScatterGatherAcrossBuffersAndSectorZero) {
  std::vector<uint8_t> data(3 * 512);
  // The pattern is non-zero at the marker (byte 444 is 5773 mod 256 = 141), so zeros read back
  // there come from the driver and not from the data.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + 1);
  // The cuts at 300 and 900 fall inside sectors 0 and 1, so both sectors must be gathered from two
  // buffers, and the marker lies in the middle of w2. The lengths 300 + 600 + 636 make exactly
  // three sectors, as the request checks demand.
  std::vector<uint8_t> w1(data.begin(), data.begin() + 300), w2(data.begin() + 300, data.begin() + 900),
      w3(data.begin() + 900, data.end());
  auto write = request(0, 3, {{w1.data(), 300}, {w2.data(), 600}, {w3.data(), 636}});
  ASSERT_TRUE(control(DISK_IOCTL_WRITE, write.get(), DWORD(write.bytes.size())));

  // Read back split at 446: two marker bytes in each buffer, each buffer
  // followed by a guard that must stay intact.
  std::vector<uint8_t> r1(446 + 16, 0xEE), r2(1090 + 16, 0xEE);
  auto read = request(0, 3, {{r1.data(), 446}, {r2.data(), 1090}});
  ASSERT_TRUE(control(DISK_IOCTL_READ, read.get(), DWORD(read.bytes.size())));
  std::vector<uint8_t> expected = data;
  std::memset(expected.data() + 444, 0, 4);
  std::vector<uint8_t> got(446 + 1090);
  std::copy(r1.begin(), r1.begin() + 446, got.begin());
  std::copy(r2.begin(), r2.begin() + 1090, got.begin() + 446);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(std::vector<uint8_t>(r1.begin() + 446, r1.end()), std::vector<uint8_t>(16, 0xEE));
  EXPECT_EQ(std::vector<uint8_t>(r2.begin() + 1090, r2.end()), std::vector<uint8_t>(16, 0xEE));

  ASSERT_TRUE(control(IOCTL_DISK_PROTECT, nullptr, 0));
  // The array holds 1, 0, 0, 0 at the marker although the read above returned zeros there: the
  // driver keeps its own value in the flash and hides it from callers. From byte 448 on, the
  // caller's data is stored unchanged.
  EXPECT_EQ(std::vector<uint8_t>(raw() + 444, raw() + 448), (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(std::memcmp(raw() + 448, data.data() + 448, data.size() - 448), 0);
}

TEST_F(ControlCodeTest, OtherCodes) {
  POST_INIT_BUF post{nullptr, nullptr};
  EXPECT_TRUE(control(DISK_IOCTL_INITIALIZED, &post, sizeof post));
  EXPECT_EQ(result(control(DISK_IOCTL_INITIALIZED, &post, 2)), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(control(DISK_IOCTL_FORMAT_MEDIA, nullptr, 0));
  for (DWORD code : {0u, 7u, 8u, 10u, 0x00072008u})
    EXPECT_EQ(result(control(code, &post, sizeof post)), DWORD(ERROR_NOT_SUPPORTED)) << code;

  // Get name: the folder of the device key, which here is the driver's own key.
  WCHAR name[32] = {};
  DWORD returned = 0;
  ASSERT_TRUE(control(DISK_IOCTL_GETNAME, nullptr, 0, name, sizeof name, &returned));
  EXPECT_EQ(std::u16string(name), u"Velmor DISK");
  // The returned size counts bytes and includes the terminator: 11 characters plus one, times two.
  EXPECT_EQ(returned, 24u);
  EXPECT_EQ(result(control(DISK_IOCTL_GETNAME, nullptr, 0, nullptr, 64)), DWORD(ERROR_INVALID_PARAMETER));
  // Ten bytes cannot hold the 24 needed. The count still held 24 from the call before, so reading
  // 0 shows that the failing call resets it.
  EXPECT_FALSE(control(DISK_IOCTL_GETNAME, nullptr, 0, name, 10, &returned));
  EXPECT_EQ(returned, 0u);

  // Not a record of the driver; a record that is not open.
  EXPECT_FALSE(DSK_IOControl(record() + 8, DISK_IOCTL_FORMAT_MEDIA, nullptr, 0, nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  DSK_Close(record());
  EXPECT_EQ(result(control(DISK_IOCTL_FORMAT_MEDIA, nullptr, 0)), DWORD(ERROR_GEN_FAILURE));
  // Opens the record again so that TearDown finds it in the state start() left it.
  ASSERT_EQ(DSK_Open(record(), 0, 0), record());
}

TEST_F(ControlCodeTest, ProtectionAndPower) {
  std::vector<uint8_t> sector(512, 0x42);
  ASSERT_EQ(writeSectors(7, 1, sector.data()), 0u);  // a blank flash starts writable
  ASSERT_TRUE(control(IOCTL_DISK_PROTECT, nullptr, 0));
  EXPECT_EQ(raw()[7 * 512], 0x42);  // protecting wrote the cache back
  EXPECT_EQ(writeSectors(7, 1, sector.data()), DWORD(ERROR_WRITE_PROTECT));
  // Unprotecting needs the exact guard value in a full DWORD. A short or null buffer is a bad
  // parameter, while a readable but wrong value is bad data.
  DWORD guard = DISK_UNPROTECT_GUARD, wrong = guard + 1;
  EXPECT_EQ(result(control(IOCTL_DISK_UNPROTECT, &guard, 3)), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(result(control(IOCTL_DISK_UNPROTECT, nullptr, 4)), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(result(control(IOCTL_DISK_UNPROTECT, &wrong, 4)), DWORD(ERROR_INVALID_DATA));
  ASSERT_TRUE(control(IOCTL_DISK_UNPROTECT, &guard, 4));
  EXPECT_EQ(writeSectors(7, 1, sector.data()), 0u);

  // A second record on the same disk, never opened, keeps its way to a
  // geometry across a suspend.
  DWORD_PTR other = 0;
  stepping([&] { other = DSK_Init(reinterpret_cast<DWORD_PTR>(kDriverKey)); });
  ASSERT_NE(other, 0u);
  DSK_PowerDown(0);
  // Between power down and power up requests fail as not ready, even though the disk was writable
  // just before.
  EXPECT_EQ(writeSectors(7, 1, sector.data()), DWORD(ERROR_NOT_READY));
  DSK_PowerUp(0);
  EXPECT_EQ(writeSectors(7, 1, sector.data()), DWORD(ERROR_WRITE_PROTECT));  // resume protects again
  // Opening the second record only now shows that it can still find the disk's geometry after the
  // suspend.
  ASSERT_EQ(DSK_Open(other, 0, 0), other);
  DISK_INFO i{};
  ASSERT_TRUE(DSK_IOControl(other, DISK_IOCTL_GETINFO, reinterpret_cast<PBYTE>(&i), sizeof i, nullptr, 0, nullptr));
  EXPECT_EQ(i.di_bytes_per_sect, 512u);
  EXPECT_EQ(i.di_total_sectors, kSectors);
  DSK_Close(other);
}

// Has no SetUp, so each test calls prepare() itself and can alter the flash or the settings before
// start().
class BootSectorTest : public DiskFixture {};

// A flash that holds a FAT boot sector starts protected; a format request in
// the registry opens it once, telling the file system the disk is unformatted.
TEST_F(BootSectorTest, FormatRequestOpensAProtectedDisk) {
  prepare();
  // The image exists only after prepare() and must be filled before start(), because the driver
  // decides on protection as it starts.
  uint8_t* image = flash().image().data();
  image[54] = 'F';
  image[55] = 'A';
  image[510] = 0x55;
  image[511] = 0xAA;
  ASSERT_NE(start(), 0u);
  std::vector<uint8_t> sector(512, 1);
  EXPECT_EQ(writeSectors(3, 1, sector.data()), DWORD(ERROR_WRITE_PROTECT));
  HKEY key = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_ALL_ACCESS, &key);
  DWORD one = 1;
  // The request is written while the disk is already running, and the information query below is
  // what picks it up. Registry value names ignore case, so "format" here and "Format" below are
  // the same value.
  RegSetValueExW(key, u"format", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  DISK_INFO i{};
  ASSERT_TRUE(control(DISK_IOCTL_GETINFO, &i, sizeof i));
  EXPECT_EQ(i.di_flags, DWORD(DISK_INFO_FLAG_CHS_UNCERTAIN | DISK_INFO_FLAG_UNFORMATTED | DISK_INFO_FLAG_PAGEABLE));
  DWORD type = 0, value = 0, size = sizeof value;
  // The driver has removed the value, which is why the request works only once.
  EXPECT_NE(RegQueryValueExW(key, u"Format", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(writeSectors(3, 1, sector.data()), 0u);
  ASSERT_TRUE(control(DISK_IOCTL_GETINFO, &i, sizeof i));
  // The unformatted flag was reported by a single query; the next one is back to normal while the
  // disk stays writable.
  EXPECT_EQ(i.di_flags, DWORD(DISK_INFO_FLAG_CHS_UNCERTAIN | DISK_INFO_FLAG_PAGEABLE));
}

TEST_F(BootSectorTest, SizesTheChipsCannotServeAreRefused) {
  struct Case {
    std::optional<DWORD> size;
    bool starts;
  };
  // The default chip has blocks of 0x20000 bytes. 0x00028000 is one and a quarter blocks and
  // 0x00010000 half a block, so neither is a whole number of them; 0x00800000 is twice the
  // accepted 0x00400000. With no size the start fails too, as the default platform is not the
  // first model.
  for (const Case& c : {Case{0x00400000, true}, Case{0x00028000, false}, Case{0x00800000, false},
                        Case{0x00010000, false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.size.value_or(0));
    prepare({.size = c.size});
    EXPECT_EQ(start() != 0, c.starts);
    TearDown();
  }
}

}  // namespace
}  // namespace blockstore::testing
