#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <sstream>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "IpcCodes.h"
#include "Library.h"
#include "LibraryFixture.h"
#include "Statistics.h"

namespace {

// Callbacks wait for the clients' acknowledgements on the library's clock:
// at the fixture's fast clock a 200 ms wait is too short for another process.
class LibraryExit : public LibraryFixture {
 protected:
  LibraryExit() { runInRealTime(); }
};

// The applet and the diagnostics program close on "the library is closing":
// the last data session's callbacks must reach them before it.
TEST_F(LibraryExit, ClientsHearTheLastSessionEndBeforeTheLibraryIsClosing) {
  hostJacket();
  mountJacketDisk({"Statusstrip.hdm"});
  hdk::sim::ModemSettings settings;
  settings.pinEnabled = false;
  startModem(settings);
  ASSERT_TRUE(GSM::initLibrary().isOk());
  libraryStarted_ = true;

  HelperProcess applet({"callbacks 8 2000"});
  ASSERT_EQ(applet.readLine(), "status 0");
  GSM::Statistics::startSession(true);
  GSM::exitLibrary();
  libraryStarted_ = false;

  std::vector<int> codes;
  for (std::string line = applet.readLine(); line.rfind("callback ", 0) == 0; line = applet.readLine()) {
    std::istringstream words(line.substr(9));
    int code = 0;
    words >> code;
    codes.push_back(code);
  }
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), ipc::kCallbackClosing);
  std::vector<int> before(codes.begin(), codes.end() - 1);
  EXPECT_NE(std::find(before.begin(), before.end(), ipc::kCallbackAttachUpdated), before.end())
      << "the session's end comes before the closing";
}

}  // namespace
