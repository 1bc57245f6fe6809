// The library's preferences file written by the library's own code in the
// test's process, before the main program starts and reads it.
#pragma once

#include <functional>

namespace shelltest {

// Loads the handheld's preferences file (or a fresh one), lets `change`
// edit it through GSM::Preferences and saves it; false when it cannot.
bool writeLibraryPreferences(const std::function<bool()>& change);

}  // namespace shelltest
