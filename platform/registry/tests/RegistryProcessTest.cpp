#include <signal.h>

#include "ChildProcess.h"
#include "RegistryFixture.h"
#include "hdk/Text.h"

namespace {

using hdk::testing::ChildProcess;

class RegistryProcess : public RegistryFixture {};

TEST_F(RegistryProcess, EachProcessSeesTheOthersCommittedValues) {
  // The other process writes, this one reads.
  auto outcome = ChildProcess::run(REGISTRY_PEER, {"set-sz", "ExtModems\\Velmor Halcyon Deck", "Port", "HDX2:"});
  ASSERT_TRUE(outcome.exited);
  ASSERT_EQ(outcome.exitCode, 0);
  HKEY key = createKey(u"extmodems\\velmor halcyon deck");
  LONG rc;
  EXPECT_EQ(query(key, u"port", rc), bytesOf(std::u16string(u"HDX2:\0", 6)));

  // This one writes over it, the other reads the change.
  ASSERT_EQ(set(key, u"Port", REG_SZ, bytesOf(std::u16string(u"COM7:\0", 6))), ERROR_SUCCESS);
  outcome = ChildProcess::run(REGISTRY_PEER, {"expect-sz", "ExtModems\\Velmor Halcyon Deck", "Port", "COM7:"});
  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  RegCloseKey(key);
}

TEST_F(RegistryProcess, ConcurrentWritersLoseNoWrite) {
  constexpr int kWrites = 1000;
  ChildProcess a(REGISTRY_PEER, {"hammer", "ControlPanel\\GPRS_GSM", "A", std::to_string(kWrites)});
  ChildProcess b(REGISTRY_PEER, {"hammer", "ControlPanel\\GPRS_GSM", "B", std::to_string(kWrites)});
  auto outA = a.wait(std::chrono::minutes(3));
  auto outB = b.wait(std::chrono::minutes(3));
  ASSERT_TRUE(outA.exited && outB.exited);
  ASSERT_EQ(outA.exitCode, 0);
  ASSERT_EQ(outB.exitCode, 0);

  HKEY key = createKey(u"ControlPanel\\GPRS_GSM");
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u * kWrites);
  for (char prefix : {'A', 'B'}) {
    for (int i = 0; i < kWrites; ++i) {
      auto name = hdk::fromUtf8(std::string(1, prefix) + std::to_string(i));
      DWORD value = ~0u, size = 4;
      ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS);
      ASSERT_EQ(value, static_cast<DWORD>(i));
    }
  }
  RegCloseKey(key);
}

TEST_F(RegistryProcess, WriterKilledInsideItsCommitLeavesOldOrNewMultiString) {
  const std::string keyPath = "Software\\Velmor\\Halcyon Deck\\SimToolkit";
  // Long items so that the commit spans several pages and several writes.
  const std::string item1(2500, 'a'), item2(2500, 'b');
  const auto oldValue = bytesOf(std::u16string(u"Menu\0Call\0\0", 11));
  std::u16string newText = hdk::fromUtf8(item1) + u'\0' + hdk::fromUtf8(item2) + u'\0' + u'\0';
  const auto newValue = bytesOf(newText);

  HKEY key = createKey(u"Software\\Velmor\\Halcyon Deck\\SimToolkit");
  int killed = 0;
  for (int at = 1; at < 100; ++at) {
    ASSERT_EQ(set(key, u"Items", REG_MULTI_SZ, oldValue), ERROR_SUCCESS);
    auto outcome = ChildProcess::run(REGISTRY_PEER, {"multi-sz-killed-at", keyPath, "Items", std::to_string(at),
                                                     item1, item2});
    ASSERT_FALSE(outcome.timedOut);
    LONG rc;
    auto stored = query(key, u"Items", rc);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    if (outcome.exited) {
      // The commit finished before reaching this write point.
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_EQ(stored, newValue);
      EXPECT_GT(killed, 1) << "the commit should span several write points";
      RegCloseKey(key);
      return;
    }
    ASSERT_EQ(outcome.signal, SIGKILL);
    ++killed;
    EXPECT_TRUE(stored == oldValue || stored == newValue) << "mixed value after a kill at write " << at;
  }
  FAIL() << "the writer never completed";
}

}  // namespace
