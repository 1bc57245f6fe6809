// A stand-in plug-in module for the library's loader tests: it implements one
// module's entries minimally and tells the test program of every call through
// recordModuleCall, which the test program exports. TEST_MODULE_NAME names the
// module; TEST_MODULE_* selects its entries.
#include <cstdint>
#include <string>

#include "Library.h"
#include "Message.h"
#include "hdk/Text.h"
#include "hdk/ModuleExports.h"

// Builds one of several small modules from the same source: the macro chosen at build time picks
// one export table, and functions outside that table stay unused, hence the maybe_unused marks.
// Nearly every entry does no more than send one line, the module's name and the call with its
// arguments, to recordModuleCall. Two values live between calls: the pointer given to initModule,
// which closeLastWindow hands back, and the service page last opened, which servicePageShown
// compares. initModule therefore has to run before closeLastWindow.
extern "C" void recordModuleCall(const char* call);

namespace {

// Kept as received and never dereferenced here. It stays null in the modules that export no
// initModule, and those export no closeLastWindow either.
void* record = nullptr;
// Starts at -1, before a page has been opened; afterwards it holds the id of the latest one.
int shownPage = -1;

// The joined string lives only until the call returns, so the receiver has to copy what it wants
// to keep. A call openMessage(5) arrives as the module's name followed by "openMessage 5".
void note(const std::string& call) { recordModuleCall((std::string(TEST_MODULE_NAME) + " " + call).c_str()); }

[[maybe_unused]] void initModule(void* module) {
  record = module;
  note("initModule");
}
[[maybe_unused]] void exitModule() { note("exitModule"); }
// The module's last window closes: it reports itself idle and returns.
[[maybe_unused]] void closeLastWindow() {
  // Reported before the note, so whatever gets recorded while moduleIdle runs stands ahead of
  // "closed" in the log.
  GSM::moduleIdle(record);
  note("closed");
}
[[maybe_unused]] void openNamed(const char* name) { note(name); }

[[maybe_unused]] void openLauncher() { openNamed("openLauncher"); }
[[maybe_unused]] void openStatusstrip() { openNamed("openStatusstrip"); }
[[maybe_unused]] void openPhone() { openNamed("openPhone"); }
[[maybe_unused]] void openCallNotification(int32_t call) { note("openCallNotification " + std::to_string(call)); }
[[maybe_unused]] void openOperatorSelection() { openNamed("openOperatorSelection"); }
[[maybe_unused]] void openSms() { openNamed("openSms"); }
[[maybe_unused]] void openMessageNotification(int32_t id) { note("openMessageNotification " + std::to_string(id)); }
// The six numbers are noted in argument order, joined by commas without blanks:
// "openSendingNotification 1,2,3,4,5,6".
[[maybe_unused]] void openSendingNotification(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  note("openSendingNotification " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
       std::to_string(d) + "," + std::to_string(e) + "," + std::to_string(f));
}
[[maybe_unused]] void openSendingCompletion(GSM::Result result, bool flag) {
  // The flag is written as a digit after the error code: code 50 with true gives
  // "openSendingCompletion 50,1".
  note("openSendingCompletion " + std::to_string(result.errorCode()) + (flag ? ",1" : ",0"));
}
[[maybe_unused]] void openSimNotification(int32_t a, int32_t b) {
  note("openSimNotification " + std::to_string(a) + "," + std::to_string(b));
}
[[maybe_unused]] void openMessage(int32_t id) { note("openMessage " + std::to_string(id)); }
// The editor takes the message; this one notes it and lets it go unsaved.
[[maybe_unused]] void editMessage(GSM::Message* message) {
  // May be null, which is noted as an empty text; the line then ends in a blank.
  const WCHAR* text = message->getTextDb();
  // Status, number of contacts, then text: status 1 with two contacts and "Hi" gives "editMessage
  // 1 2 Hi".
  note("editMessage " + std::to_string(message->getStatus()) + " " + std::to_string(message->getContacts()->size()) +
       " " + (text != nullptr ? hdk::toUtf8(text) : std::string()));
  // Comes last, so the message is not touched once its edit has ended.
  message->endEdit(true);
}
[[maybe_unused]] void openPhoneBook() { openNamed("openPhoneBook"); }
[[maybe_unused]] void openSimPhoneBook() { openNamed("openSimPhoneBook"); }
[[maybe_unused]] void openCallBarring() {
  // Set before the note, so servicePageShown already answers for this page while the call is being
  // recorded.
  shownPage = GSM::cCallBarring;
  openNamed("openCallBarring");
}
[[maybe_unused]] void openCallForwarding() {
  shownPage = GSM::cCallForwarding;
  openNamed("openCallForwarding");
}
// Separate from openOperatorSelection because it also sets the page. Both note the same words, so
// only the module's name in front tells the two calls apart.
[[maybe_unused]] void openCarrierOperatorSelection() {
  shownPage = GSM::cOperatorSelection;
  openNamed("openOperatorSelection");
}
// True only for the page opened last: after call barring and then call forwarding, call barring is
// no longer shown.
[[maybe_unused]] bool servicePageShown(GSM::ServiceId id) { return id == shownPage; }
[[maybe_unused]] void open() { openNamed("open"); }
// The launcher's window takes one message of its own.
constexpr UINT kLauncherMessage = 0x8123;
// A null message is answered with false, as is every message but the launcher's own.
[[maybe_unused]] bool preTranslateMessage(MSG* message) { return message != nullptr && message->message == kLauncherMessage; }

}  // namespace

#if defined(TEST_MODULE_LAUNCHER)
// The strings are decorated C++ names, which carry the parameter types. A changed signature
// therefore needs a changed string, as the functions themselves sit in an unnamed namespace.
HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule),
                 HDK_EXPORT("?openLauncher@@YAXXZ", openLauncher), HDK_EXPORT("?closeLastWindow@@YAXXZ", closeLastWindow),
                 HDK_EXPORT("?preTranslateMessage@@YA_NPAUtagMSG@@@Z", preTranslateMessage));
#elif defined(TEST_MODULE_STATUSSTRIP)
HDK_EXPORT_TABLE(HDK_EXPORT("?exitModule@@YAXXZ", exitModule), HDK_EXPORT("?openStatusstrip@@YAXXZ", openStatusstrip));
#elif defined(TEST_MODULE_VOICE)
// The decorated name of openCallNotification takes a GSM::Call::Id by value, while the function
// behind it takes an int32_t; the entry relies on both being passed alike.
HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule),
                 HDK_EXPORT("?openPhone@@YAXXZ", openPhone),
                 HDK_EXPORT("?openCallNotification@@YAXVId@Call@GSM@@@Z", openCallNotification),
                 HDK_EXPORT("?openOperatorSelection@@YAXXZ", openOperatorSelection),
                 HDK_EXPORT("?closeLastWindow@@YAXXZ", closeLastWindow));
#elif defined(TEST_MODULE_SMS)
HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule),
                 HDK_EXPORT("?openSms@@YAXXZ", openSms),
                 HDK_EXPORT("?openMessageNotification@@YAXJ@Z", openMessageNotification),
                 HDK_EXPORT("?openSendingNotification@@YAXJHHHHH@Z", openSendingNotification),
                 HDK_EXPORT("?openSendingCompletion@@YAXVResult@GSM@@_N@Z", openSendingCompletion),
                 HDK_EXPORT("?openSimNotification@@YAXHH@Z", openSimNotification),
                 HDK_EXPORT("?openMessage@@YAXJ@Z", openMessage),
                 HDK_EXPORT("?editMessage@@YAXPAVMessage@GSM@@@Z", editMessage));
#elif defined(TEST_MODULE_PHONEBOOK)
HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule),
                 HDK_EXPORT("?openPhoneBook@@YAXXZ", openPhoneBook),
                 HDK_EXPORT("?openSimPhoneBook@@YAXXZ", openSimPhoneBook));
#elif defined(TEST_MODULE_CARRIERSET)
// The exported openOperatorSelection is bound to openCarrierOperatorSelection here, so that
// servicePageShown knows of the page.
HDK_EXPORT_TABLE(HDK_EXPORT("?initModule@@YAXPAX@Z", initModule), HDK_EXPORT("?exitModule@@YAXXZ", exitModule),
                 HDK_EXPORT("?openCallBarring@@YAXXZ", openCallBarring),
                 HDK_EXPORT("?openCallForwarding@@YAXXZ", openCallForwarding),
                 HDK_EXPORT("?openOperatorSelection@@YAXXZ", openCarrierOperatorSelection),
                 HDK_EXPORT("?servicePageShown@@YA_NW4ServiceId@GSM@@@Z", servicePageShown),
                 HDK_EXPORT("?closeLastWindow@@YAXXZ", closeLastWindow));
#elif defined(TEST_MODULE_EXTRA)
// No initModule: a module may leave it out.
HDK_EXPORT_TABLE(HDK_EXPORT("?open@@YAXXZ", open));
#endif
