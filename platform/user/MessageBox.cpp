// MessageBoxW without a screen: the process's responder answers, else the
// handheld's log takes the box and its default button is the answer.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "hdk/DeviceLog.h"
#include "hdk/MessageBoxes.h"
#include "hdk/Text.h"

namespace hdk {
namespace {

std::mutex guard;
MessageBoxResponder& responder() {
  static auto* current = new MessageBoxResponder;
  return *current;
}

}  // namespace

MessageBoxResponder setMessageBoxResponder(MessageBoxResponder next) {
  std::lock_guard lock(guard);
  MessageBoxResponder previous = std::move(responder());
  responder() = std::move(next);
  return previous;
}

int defaultMessageBoxButton(UINT type) {
  static const std::vector<int> kButtons[] = {
      {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO},
      {IDRETRY, IDCANCEL}};
  UINT kind = type & MB_TYPEMASK;
  const auto& buttons = kind < std::size(kButtons) ? kButtons[kind] : kButtons[0];
  size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

}  // namespace hdk

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  hdk::MessageBoxRequest request{owner, text ? text : u"", caption ? caption : u"Error", type};
  hdk::MessageBoxResponder responder;
  {
    std::lock_guard lock(hdk::guard);
    responder = hdk::responder();
  }
  if (responder) return responder(request);
  std::u16string line = request.caption + u": " + request.text;
  if (const char* policy = std::getenv("HDK_MESSAGEBOX"); policy && std::string_view(policy) == "fail") {
    std::fprintf(stderr, "unexpected message box: %s\n", hdk::toUtf8(line).c_str());
    std::abort();
  }
  hdk::appendDeviceLog("message box", line);
  return hdk::defaultMessageBoxButton(type);
}
