/*
 * Starts and stops the library and opens its services from plug-in modules. initLibrary brings up
 * the stored data, the event receiver, the device status and the threads, and exitLibrary takes
 * them down. launch turns a command line into a service or a module file, and executeService opens
 * a service through ServiceModuleList. Loaded modules report back through moduleIdle and see
 * window messages through preTranslateMessage.
 */
#include <atomic>

#include "ComPortMonitor.h"
#include "DataSessions.h"
#include "DeviceImpl.h"
#include "Driver.h"
#include "EventReceiver.h"
#include "Io.h"
#include "JobQueueThread.h"
#include "Language.h"
#include "EndOfProgram.h"
#include "Library.h"
#include "LibraryServices.h"
#include "LibraryStrings.h"
#include "MessageBoxes.h"
#include "PhoneBookImpl.h"
#include "PhoneImpl.h"
#include "Preferences.h"
#include "ResultCodes.h"
#include "ServiceModuleList.h"
#include "TimerThread.h"
#include "UnloadIdleModulesEvent.h"
#include "WaitCursorEvent.h"
#include "win32/kernel.h"
#include "win32/modules.h"

namespace {

constexpr short kStartFunction = 4102;
constexpr DWORD kInvalidService = 1;

std::atomic<int> activeService{GSM::cNoService};
std::atomic<DWORD> mainThreadId{0};
std::atomic<bool> closing{false};
// Holds only a language module that initLibrary loaded itself, so that exitLibrary knows whether
// there is one to free.
HMODULE ownedLanguage = nullptr;

// Loads the module of a service and calls its entry.
GSM::Result openModuleEntry(const WCHAR* fileName, const WCHAR* entryName) {
  FARPROC entry = nullptr;
  GSM::Result result = ServiceModuleList::get().loadAndCall(fileName, entryName, entry, true);
  if (result.isOk() && entry != nullptr) reinterpret_cast<void (*)()>(entry)();
  return result;
}

}  // namespace

namespace GSM {

Result initLibrary() {
  // postQuitToMainThread posts to this thread, so initLibrary has to run on the thread whose
  // message loop is to end.
  mainThreadId = GetCurrentThreadId();
  closing = false;
  if (HMODULE language = LoadLanguageModule(0, false)) {
    ownedLanguage = language;
    setLanguageModule(language);
  }
  Result result(kStartFunction);
  Preferences::loadFile();
  result = LibraryServices::loadCallHistory();
  // From here on a failed step returns at once, and the steps below it do not run.
  result = EventReceiver::get().create();
  if (!result.isOk()) return result;
  DeviceImpl::get()->setStatus(DeviceImpl::cPoweringUp);
  result = ComPortMonitor::get().start();
  if (!result.isOk()) return result;
  result = LibraryServices::startForwarder();
  if (!result.isOk()) return result;
  LibraryServices::loadAttachHistory();
  Statistics::init();
  PhoneBookImpl::Init(nullptr);
  JobQueueThread::get().start();
  result = TimerThread::get().start();
  // The status strip opens whether or not the timer thread started; the caller gets the timer
  // thread's result.
  executeService(cStatusStrip);
  return result;
}

void exitLibrary() {
  // Set before anything is taken down, so that postQuitToMainThread posts no quit message during
  // the shutdown.
  closing = true;
  // The multiplexer driver hears that the library leaves.
  if (Driver* driver = Driver::get()) driver->getStream().getChannel().devicesUnmated();
  WaitCursorEvent::clear();
  ServiceModuleList::get().unloadAll(ServiceModuleList::cAll);
  // A call may still ring: its tone's thread ends here, and the vibrator's
  // off command still finds the driver. The main program ends its process
  // without unloading the library, so nothing later would end that thread.
  PhoneImpl::instance().stopRinging();
  Statistics::exit();
  LibraryServices::saveAttachHistory();
  LibraryServices::stopForwarder();
  // The monitor, timer and job threads have to end before the phone book and the device object
  // below are shut down.
  ComPortMonitor::get().stopAndWait();
  TimerThread::get().stopAndWait();
  JobQueueThread::get().stopAndWait();
  PhoneBookImpl::Exit();
  DeviceImpl::get()->shutdown();
  Result saved = LibraryServices::saveCallHistory();
  if (!saved.isOk()) Io::showErrorMessage(saved);
  Preferences::endEdit();
  // The boxes' files stay open only while the library runs.
  MessageBoxes::unload();
  if (ownedLanguage != nullptr) {
    // The pointer is withdrawn before the module is freed, so that no later text lookup goes to an
    // unloaded module.
    setLanguageModule(nullptr);
    FreeLibrary(ownedLanguage);
    ownedLanguage = nullptr;
  }
}

// An empty command line opens the launcher. Other text is compared, ignoring case, with the module
// files of the named services, so "VOICE.HDM" equals "Voice.hdm"; text that matches none is taken
// as a module file name and opened through its kOpen entry.
Result launch(const WCHAR* commandLine) {
  if (commandLine == nullptr || *commandLine == 0) {
    DeviceImpl::get()->setStartService(cLauncher);
    return executeService(cLauncher);
  }
  static constexpr ServiceId kNamed[] = {cLauncher, cPhone, cMessages, cPhoneBook, cStatusStrip};
  StringBuffer line(commandLine);
  for (ServiceId id : kNamed) {
    if (line.compareNoCase(ServiceTable::moduleFile(id)) != 0) continue;
    // The status strip is opened without becoming the start service.
    if (id != cStatusStrip) DeviceImpl::get()->setStartService(id);
    return executeService(id);
  }
  return openModuleEntry(commandLine, ServiceTable::kOpen);
}

Result executeService(ServiceId id) {
  if (id < 0 || id > ServiceTable::kLastModuleService) {
    // The cause names the missing module rather than an empty text.
    return Result(0, ResultCodes::kModuleNotAvailable, Result::cStringId);
  }
  // The device object is asked first, and when it answers false nothing is loaded and the caller
  // gets an empty Result. The status strip skips the question, as initLibrary opens it right after
  // setting the powering-up status.
  if (id != cStatusStrip && !DeviceImpl::get()->deferService(id)) return Result();
  return openModuleEntry(ServiceTable::moduleFile(id), ServiceTable::serviceEntry(id));
}

bool isServiceAvailable(ServiceId) { return true; }

// Looks only among the loaded modules and loads nothing. Call barring, call forwarding and
// operator selection share one module file, so finding the module does not tell which of them is
// open; its page entry has to answer that.
bool serviceLoaded(ServiceId id) {
  if (id < 0 || id > ServiceTable::kLastModuleService) return false;
  ServiceModule* module = ServiceModuleList::get().find(ServiceTable::moduleFile(id));
  if (module == nullptr) return false;
  if (id != cCallBarring && id != cCallForwarding && id != cOperatorSelection) return true;
  FARPROC entry = nullptr;
  // Asking does not make an idle module busy again.
  if (!module->resolve(ServiceTable::kServicePageShown, entry, true, false).isOk() || entry == nullptr) return false;
  return reinterpret_cast<bool (*)(ServiceId)>(entry)(id);
}

// The pointer is the record that the module received in initModule. One that is not in the list
// posts nothing.
void moduleIdle(void* module) {
  if (ServiceModuleList::get().markIdle(module)) Event::post(new UnloadIdleModulesEvent());
}

// Offers the message to the busy modules in load order and stops at the first that takes it. The
// entry is optional, and looking it up does not mark the module busy.
bool preTranslateMessage(MSG* message) {
  ServiceModuleList& modules = ServiceModuleList::get();
  for (int i = 0; i < modules.count(); ++i) {
    ServiceModule* module = modules.at(i);
    if (module->isIdle()) continue;
    FARPROC entry = nullptr;
    module->resolve(ServiceTable::kPreTranslateMessage, entry, false, false);
    if (entry != nullptr && reinterpret_cast<bool (*)(MSG*)>(entry)(message)) return true;
  }
  return false;
}

void setActiveService(ServiceId id) { activeService = id; }
ServiceId getActiveService() { return static_cast<ServiceId>(activeService.load()); }

}  // namespace GSM

// The atomics let other threads call this. Before initLibrary the thread id is 0, and then nothing
// is posted.
void postQuitToMainThread() {
  const DWORD thread = mainThreadId;
  if (closing || thread == 0) return;
  PostThreadMessageW(thread, WM_QUIT, 0, 0);
}
