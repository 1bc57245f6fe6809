// Where the status strip shows on the handheld's screen, for the tests that
// tap it: a child of the task bar at the top, titled "Statusstrip".
#pragma once

#include "MainProgramFixture.h"
#include "SharedWindows.h"

namespace striptest {

inline bool stripPlace(RECT& place) {
  return shelltest::waitUntil([&] {
    for (const auto& [handle, record] : hdk::user::SharedWindows::all()) {
      if (record.title != u"Statusstrip" || !(record.style & WS_CHILD)) continue;
      place = RECT{record.rect[0], record.rect[1], record.rect[2], record.rect[3]};
      return true;
    }
    return false;
  });
}

}  // namespace striptest
