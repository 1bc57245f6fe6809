#include "ScriptedMessageBoxes.h"
#include "SmsScreen.h"

#include <fstream>
#include <iterator>

#include "Folders.h"
#include "MainProgramFixture.h"
#include "SharedWindows.h"
#include "hdk/CePath.h"
#include "win32/input.h"
#include "win32/commandbar.h"
#include "win32/commctrl.h"

namespace smstest {

using shelltest::MainProgramFixture;
using shelltest::waitUntil;

HWND Child(HWND parent, const std::u16string& className, RECT* screen, const std::u16string* text, int above) {
  for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
    if (record.className != className || !(record.style & WS_VISIBLE)) continue;
    if ((text && record.title != *text) || record.rect[1] >= above) continue;
    if (reinterpret_cast<HWND>(static_cast<uintptr_t>(record.parent)) != parent) continue;
    if (screen) {
      // A child's place is in its parent's client area; the dialogs here
      // have no frame, so that is the parent's place on the screen.
      RECT outer{};
      for (const auto& [other, parentRecord] : hdk::user::SharedWindows::all()) {
        if (other == record.parent) outer = RECT{parentRecord.rect[0], parentRecord.rect[1], 0, 0};
      }
      *screen = RECT{outer.left + record.rect[0], outer.top + record.rect[1], outer.left + record.rect[2],
                     outer.top + record.rect[3]};
    }
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
  }
  return nullptr;
}

int ItemCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

bool ListsMessages(HWND main, int count) {
  return waitUntil([&] {
    HWND list = Child(main, u"SysListView32");
    return list && ItemCount(list) == count;
  });
}

bool ShowsText(HWND parent, const std::u16string& text) { return Child(parent, u"Static", nullptr, &text) != nullptr; }

bool ChooseFromMenuBar(int xOffset, int row, int rows) {
  return tapShownMenuBar(xOffset) && shelltest::tapPopupItem(row, rows);
}

bool ChooseFromTools(int row, int rows) { return ChooseFromMenuBar(55, row, rows); }

bool ShowFolder(HWND main, int row) {
  RECT label{};
  HWND found = nullptr;
  for (const std::u16string name : {u"Inbox", u"Outbox", u"Cellbroadcast"}) {
    if ((found = Child(main, u"Static", &label, &name))) break;
  }
  return found && MainProgramFixture::tapAt((label.left + label.right) / 2, (label.top + label.bottom) / 2) &&
         shelltest::tapPopupItem(row, 3);
}

bool SimCentreKnown() {
  hdk::ResolvedPath file;
  hdk::resolveCePath(GetFilePath(FILE_PREFERENCES), file);
  std::u16string centre = u"+15550199";
  const std::string bytes(reinterpret_cast<const char*>(centre.data()), centre.size() * 2);
  return waitUntil([&] {
    std::ifstream in(file.host, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(bytes) != std::string::npos;
  });
}

HWND Compose(const std::u16string& text, const std::u16string& recipients) {
  if (!SimCentreKnown() || !tapShownMenuBar(12)) return nullptr;
  HWND compose = nullptr;
  if (!waitUntil([&] { return (compose = MainProgramFixture::findWindow(u"Dialog", u"New Message")) != nullptr; })) {
    return nullptr;
  }
  RECT field{};
  if (!MainProgramFixture::type(text) ||
      !waitUntil([&] { return Child(compose, u"Edit", &field, nullptr, 20) != nullptr; }) ||
      !MainProgramFixture::tapAt((field.left + field.right) / 2, (field.top + field.bottom) / 2) ||
      !MainProgramFixture::type(recipients)) {
    return nullptr;
  }
  return compose;
}

bool TapSend(bool senderQuestion) {
  HWND send = nullptr;
  if (!waitUntil([&] {
        send = MainProgramFixture::findWindow(u"Button", u"SEND");
        return send && IsWindowEnabled(send);
      }) ||
      !MainProgramFixture::tap(send)) {
    return false;
  }
  if (!senderQuestion) return true;
  const auto answered =
      hdk::testing::answerMessageBox(u"The sender information is empty. Do you want to continue?", u"Yes");
  EXPECT_TRUE(answered);
  return answered;
}

bool TapOutcomes(std::initializer_list<const char16_t*> outcomes) {
  for (const char16_t* outcome : outcomes) {
    const auto answered = hdk::testing::answerMessageBox(outcome, u"OK");
    EXPECT_TRUE(answered);
    if (!answered) return false;
  }
  return true;
}

HWND ViewRow(HWND main, int row) {
  constexpr int kRowHeight = 20;  // the status icons' height
  RECT list{};
  HWND view = nullptr;
  if (Child(main, u"SysListView32", &list) == nullptr ||
      !MainProgramFixture::tapAt(list.left + 60, list.top + 28 + row * kRowHeight) ||
      !waitUntil([&] { return (view = MainProgramFixture::findWindow(u"Dialog", u"View Message")) != nullptr; })) {
    return nullptr;
  }
  return view;
}

}  // namespace smstest
