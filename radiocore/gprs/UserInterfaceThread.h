// The data sessions' handlers are windows of the modules: they hear of a
// change on the user-interface thread, where they are added and removed,
// whichever thread started or ended the session.
#pragma once

#include <functional>

namespace gprs {

// Runs `tellHandlers` at once on the user-interface thread, or when there is
// no receiver window to reach it (the library is not started); from any other
// thread it is posted there, after what was posted before.
void onUserInterfaceThread(std::function<void()> tellHandlers);

}  // namespace gprs
