// The install sequence in this process against a jacket whose slot a
// device-manager process of its own holds: a jacket pulled at any point of
// the install ends it quietly, with no message, no restart and no key touched.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DriverRegistration.h"
#include "InstallSequence.h"
#include "JacketFixture.h"
#include "SetupFiles.h"
#include "SetupRegistry.h"
#include "hdk/DeviceLog.h"

namespace {

std::string deviceLog() {
  std::ifstream in(hdk::deviceLogFile());
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class InstallSequenceTest : public JacketFixture {
 protected:
  void SetUp() override {
    mountCard(u"Velmor Disk");
    ASSERT_TRUE(CreateFolderPath(u"\\Windows\\StartUp"));
    ASSERT_TRUE(writeFile(u"\\Velmor Disk\\RadioCore.dll", "library"));
    ASSERT_TRUE(writeFile(u"\\Velmor Disk\\Chanmux.dll", "driver"));
    // The platform's own driver for the card, as on a fresh handheld.
    ASSERT_EQ(SetRegistryString(HKEY_LOCAL_MACHINE, kJacketCardKey, u"pcserial.dll", u"Dll"), 0);
  }

  void expectQuietFailure() {
    SetLastError(0);
    EXPECT_EQ(InstallSequence(nullptr), InstallOutcome::Failed);
    EXPECT_NE(GetLastError(), 0u) << "a failure always carries a code";
    std::string log = deviceLog();
    EXPECT_EQ(log.find("message box"), std::string::npos) << log;
    EXPECT_EQ(log.find("PPC_REBOOT"), std::string::npos) << log;
    EXPECT_NE(log.find("The jacket was removed during the install"), std::string::npos) << log;
  }
};

TEST_F(InstallSequenceTest, JacketOutBeforeTheFilesAreCopied) {
  expectQuietFailure();
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey));
  WCHAR dll[32] = {};
  ASSERT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, kJacketCardKey, u"Dll", dll, 32));
  EXPECT_EQ(std::u16string(dll), u"pcserial.dll") << "the card keeps the platform's driver";
}

TEST_F(InstallSequenceTest, JacketOutAfterTheDriverWasRegistered) {
  // The run after the registration's restart, with the jacket pulled meanwhile.
  insertJacket();
  ASSERT_EQ(RegisterMultiplexerDriver(u"COM5:"), 0);
  ASSERT_TRUE(CopyFileSafely(u"\\Velmor Disk\\Chanmux.dll", u"\\Windows\\Chanmux.dll", false));
  slot("remove");
  expectQuietFailure();
  WCHAR dll[32] = {};
  ASSERT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, kMultiplexerDriverKey, u"Dll", dll, 32));
  EXPECT_EQ(std::u16string(dll), u"Chanmux.dll") << "the registration stays for the jacket's return";
}

}  // namespace
