/*
 * Prepares a simulated handheld for each library test and takes it down again. The constructor
 * speeds up the clock and fills a temporary device folder; a test then adds a jacket, its disk and
 * a modem channel as needed before it starts the library. Test modules append to one process-wide
 * call list, guarded by a mutex, which tests read back. The destructor stops the library before it
 * withdraws the channels and the jacket.
 */
#include "LibraryFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "DeviceImpl.h"
#include "DeviceManager.h"
#include "EventReceiver.h"
#include "ProgramFolder.h"
#include "Library.h"
#include "LibraryChannel.h"
#include "hdk/Clock.h"
#include "win32/files.h"
#include "win32/user.h"

namespace {

std::mutex callsMutex;
std::vector<std::string> calls;

}  // namespace

// The test modules report their calls here.
extern "C" __attribute__((visibility("default"))) void recordModuleCall(const char* call) {
  std::lock_guard<std::mutex> lock(callsMutex);
  calls.emplace_back(call);
}

LibraryFixture::LibraryFixture() {
  // The device's pauses and polls run on the layer's clock: fast here.
  setenv("HDK_CLOCK_SCALE", "200", 1);
  hdk::clock::useScaledClock();
  // The list outlives each fixture, so entries from an earlier test are dropped here.
  clearModuleCalls();
  const auto windows = device_.path() / "fs" / "Windows";
  std::filesystem::create_directories(windows);
  std::filesystem::copy_file(HOSTUTIL_PATH, windows / "hostutil.dll");
  makeProgramFolder();
}

LibraryFixture::~LibraryFixture() {
  if (libraryStarted_) GSM::exitLibrary();
  DeviceImpl::get()->shutdown();
  EventReceiver::get().destroy();
  // The channels are members, destroyed only after this body, so the library's pointers to them
  // are cleared first.
  setLibraryChannels(nullptr, nullptr);
  if (jacketControl_ != nullptr) hdk::hw::unhostJacket(jacketControl_);
  hdk::devices::DeviceManager::shutdownHost();
  jacket_.reset();
  unsetenv("HDK_CLOCK_SCALE");
  hdk::clock::useScaledClock();
}

void LibraryFixture::startModem(hdk::sim::ModemSettings settings) {
  settings.registrationDelay = hdk::sim::Milliseconds(0);
  settings.simReadyDelay = hdk::sim::Milliseconds(0);
  channel_ = std::make_unique<ModemChannel>(std::move(settings));
  setLibraryChannels(channel_.get(), &quiet_);
}

void LibraryFixture::hostJacket() {
  hdk::devices::DeviceManager::host();
  jacket_ = std::make_shared<hdk::hw::SimulatedJacket>(clock_);
  jacketControl_ = hdk::hw::hostJacket(jacket_);
  ASSERT_NE(jacketControl_, nullptr);
}

void LibraryFixture::mountJacketDisk(const std::vector<std::string>& modules) {
  const auto disk = device_.path() / "fs" / "Velmor Disk";
  std::filesystem::create_directories(disk);
  // On Windows CE a root folder with the temporary attribute is taken for a mounted storage card.
  ASSERT_TRUE(SetFileAttributesW(u"\\Velmor Disk", FILE_ATTRIBUTE_TEMPORARY));
  for (const std::string& module : modules) {
    std::filesystem::copy_file(std::filesystem::path(TEST_MODULE_DIR) / module, disk / module);
  }
}

bool LibraryFixture::pumpUntil(const std::function<bool()>& done) { return pumpMessagesUntil(done); }

void LibraryFixture::runInRealTime() {
  setenv("HDK_CLOCK_SCALE", "1", 1);
  hdk::clock::useScaledClock();
}

void LibraryFixture::pumpFor(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The wait inherits pumpUntil's limit: pumpFor(30000) would return after 20 s.
  pumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
}

std::vector<std::string> LibraryFixture::moduleCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  // The copy is made while the lock is held, so later reports don't alter it.
  return calls;
}

void LibraryFixture::clearModuleCalls() {
  std::lock_guard<std::mutex> lock(callsMutex);
  calls.clear();
}
