// The boot ROM and the preloader, byte by byte: what the host sends at which
// rate, and what comes back at which rate.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ModemFixture.h"
#include "modem/FirmwareImage.h"

namespace hdk::sim::testing {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kBoot = 28800, kFast = 115200;

Bytes frame(const Bytes& data, bool spoilSum = false) {
  Bytes f{0x01, 0x00};
  f.insert(f.end(), data.begin(), data.end());
  f.resize(4098, 0xFF);
  uint32_t sum = 0;
  for (size_t i = 2; i < 4098; i += 2) sum += f[i] | f[i + 1] << 8;
  if (spoilSum) ++sum;
  f.push_back(uint8_t(sum));
  f.push_back(uint8_t(sum >> 8));
  return f;
}

Bytes download(const Bytes& preloader) {
  Bytes d(std::begin(BootLoader::kHeader), std::end(BootLoader::kHeader));
  uint32_t n = uint32_t(preloader.size());
  for (int shift : {24, 16, 8, 0}) d.push_back(uint8_t(n >> shift));
  d.insert(d.end(), preloader.begin(), preloader.end());
  return d;
}

class BootLoaderTest : public ModemFixture {
 protected:
  BootLoaderTest() {
    modem.setOutput([this](std::string_view b) {
      for (char c : b) heard.emplace_back(uint8_t(c), modem.outputRate().value_or(0));
    });
  }
  // Bytes at a rate, and what the modem said meanwhile, with the rate it said it at.
  std::vector<std::pair<uint8_t, uint32_t>> put(const Bytes& bytes, uint32_t rate) {
    heard.clear();
    for (uint8_t b : bytes) modem.writeAt(b, rate);
    return std::exchange(heard, {});
  }
  std::vector<std::pair<uint8_t, uint32_t>> wait(int ms) {
    heard.clear();
    clock.advance(Milliseconds(ms));
    modem.poll();
    return std::exchange(heard, {});
  }
  void resetCard() {
    modem.powerDown();
    modem.powerUp();
  }
  // The boot ROM caught and the preloader running, acknowledged.
  void startPreloader() {
    resetCard();
    modem.setDtr(false);
    ASSERT_EQ(put({'E'}, kBoot), (Reply{{'C', kBoot}}));
    put({'E', 'E'}, kBoot);  // still on their way when the 'C' went out
    put(download(makePreloaderImage(5)), kBoot);
    modem.setDtr(true);
    ASSERT_EQ(wait(100), (Reply{{0x06, kFast}, {5, kFast}}));
  }
  std::string at(const std::string& command) {
    std::string answer;
    modem.setOutput([&](std::string_view b) { answer.append(b); });
    modem.write(command);
    modem.setOutput([this](std::string_view b) {
      for (char c : b) heard.emplace_back(uint8_t(c), modem.outputRate().value_or(0));
    });
    return answer;
  }
  using Reply = std::vector<std::pair<uint8_t, uint32_t>>;
  Reply heard;
};

TEST_F(BootLoaderTest, AWholeRunWritesTheFirmwareThatTheNextResetStarts) {
  startPreloader();
  EXPECT_TRUE(put({0x00}, kFast).empty());
  EXPECT_EQ(wait(1500), (Reply{{0x10, kFast}}));

  Bytes image = makeFirmwareImage({"HDX 3.36", "3.36.01"}, 4096 + 10);
  struct Step {
    Bytes frame;
    uint8_t reply;
  } steps[] = {
      {frame(Bytes(image.begin(), image.begin() + 4096)), 0x02},
      {frame(Bytes(image.begin() + 4096, image.end()), true), 0x03},  // a wrong sum: send again
      {frame(Bytes(image.begin() + 4096, image.end())), 0x02},
  };
  for (const auto& step : steps) EXPECT_EQ(put(step.frame, kFast), (Reply{{step.reply, kFast}}));
  EXPECT_TRUE(put({0x08}, kFast).empty());
  EXPECT_EQ(modem.bootLoader().blocksAccepted(), 2);

  resetCard();
  wait(300);
  EXPECT_EQ(at("AT+CGMR\r"), "AT+CGMR\r\r\nHDX 3.36\r\n\r\nOK\r\n");
  EXPECT_NE(at("AT_QFPV\r").find("3.36.01"), std::string::npos);
}

TEST_F(BootLoaderTest, BytesAtTheWrongRateAreNotUnderstood) {
  resetCard();
  // A wake-up at 115200 is no 'E' to the boot ROM: the firmware starts.
  for (auto [byte, rate] : put({'E'}, kFast)) EXPECT_NE(byte, 'C');
  wait(300);
  EXPECT_TRUE(modem.bootLoader().firmwareRuns());

  startPreloader();
  // Still at 28800: the erase command arrives as something else.
  EXPECT_TRUE(put({0x00}, kBoot).empty());
  EXPECT_TRUE(wait(2000).empty());
}

TEST_F(BootLoaderTest, ThePreloaderWaitsForDtrBeforeItSpeaks) {
  resetCard();
  modem.setDtr(false);
  put({'E'}, kBoot);
  put(download(makePreloaderImage(2)), kBoot);
  EXPECT_TRUE(wait(1000).empty());
  modem.setDtr(true);
  EXPECT_TRUE(wait(99).empty());
  EXPECT_EQ(wait(1), (Reply{{0x06, kFast}, {2, kFast}}));
}

TEST_F(BootLoaderTest, RefusalsAndFaultsOnDemand) {
  // A block before the erase is an erase failure.
  startPreloader();
  EXPECT_EQ(put(frame({1, 2, 3}), kFast), (Reply{{0x0E, kFast}}));

  // Scripted replies for block 1, then its normal judgement.
  modem.bootLoader().faults().blockReplies[1] = {0x04, 0x0F};
  put({0x00}, kFast);
  wait(1500);
  EXPECT_EQ(put(frame({1}), kFast), (Reply{{0x04, kFast}}));
  EXPECT_EQ(put(frame({1}), kFast), (Reply{{0x0F, kFast}}));
  EXPECT_EQ(put(frame({1}), kFast), (Reply{{0x02, kFast}}));

  // Echoes before the 'C'.
  modem.bootLoader().faults().echoes = 2;
  resetCard();
  EXPECT_EQ(put({'E', 'E', 'E'}, kBoot), (Reply{{'E', kBoot}, {'E', kBoot}, {'C', kBoot}}));

  // A hung boot ROM answers nothing, not even after its time.
  modem.bootLoader().faults().silent = true;
  resetCard();
  EXPECT_TRUE(put({'E'}, kBoot).empty());
  wait(300);
  EXPECT_EQ(at("AT\r"), "");
}

TEST_F(BootLoaderTest, AnInterruptedWriteLeavesNoFirmwareButTheBootRomAnswers) {
  startPreloader();
  put({0x00}, kFast);
  wait(1500);
  put(frame(makeFirmwareImage({"X", "Y"}, 100)), kFast);
  resetCard();
  wait(300);
  EXPECT_EQ(at("AT\r"), "");
  resetCard();
  EXPECT_EQ(put({'E'}, kBoot), (Reply{{'C', kBoot}}));
}

TEST_F(BootLoaderTest, ADownloadThatIsNoPreloaderIsNeverAcknowledged) {
  resetCard();
  put({'E'}, kBoot);
  put(download(Bytes(64, 0x11)), kBoot);
  EXPECT_TRUE(wait(5000).empty());
}

}  // namespace
}  // namespace hdk::sim::testing
