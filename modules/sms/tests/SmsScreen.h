// The SMS module's windows on the handheld's screen, as a person reaches
// them: shared by the tests that walk a message's road.
#pragma once

#include <initializer_list>
#include <string>

#include "ScreenTaps.h"
#include "win32/types.h"
#include "win32/user.h"

namespace smstest {

using shelltest::tapShownMenuBar;
using shelltest::tapTitleOk;

// A visible child window of `parent` of the class (with the text, and its
// top above the line, when given), with its screen place.
HWND Child(HWND parent, const std::u16string& className, RECT* screen = nullptr,
           const std::u16string* text = nullptr, int above = 100000);
int ItemCount(HWND list);
// Waits until the main window's message list shows `count` messages: the
// list is looked for each time, as a folder chosen hides it while it is
// filled again.
bool ListsMessages(HWND main, int count);
// Whether a static of the window shows the text.
bool ShowsText(HWND parent, const std::u16string& text);
// The menu bar's drop-down button at `xOffset`, then its item `row` of `rows`.
bool ChooseFromMenuBar(int xOffset, int row, int rows);
// Tools on the menu bar (beside New), then its item `row` of `rows`.
bool ChooseFromTools(int row, int rows);
// The folder label at the top of the main window tapped, then row `row` of
// its menu: 0 Inbox, 1 Outbox, 2 Cellbroadcast.
bool ShowFolder(HWND main, int row);
// The library reads the SIM's service centre some seconds after the SIM is
// ready and keeps it in its preferences file: messages written before would
// go without a centre. Waits until it is there.
bool SimCentreKnown();
// New in the main window, the text typed on the empty line between the
// greeting and the signature, the recipients typed into their field; the
// compose window, or null.
HWND Compose(const std::u16string& text, const std::u16string& recipients);
// SEND, once it is enabled; without sender data in the options the window
// asks whether to send all the same, and Yes is tapped (unless
// `senderQuestion` is false: the test answers what comes).
bool TapSend(bool senderQuestion = true);
// The outcomes of a sending, told in a box for each message.
inline constexpr char16_t kSentOne[] = u"Your message was sent successfully.";
inline constexpr char16_t kSendFailedOne[] = u"There was an error while sending your message.";
// Taps the OK of each outcome's box as it comes, in the order given.
bool TapOutcomes(std::initializer_list<const char16_t*> outcomes);
// Taps row `row` of the main window's list, below its column titles, and
// waits for the message's view.
HWND ViewRow(HWND main, int row);

}  // namespace smstest
