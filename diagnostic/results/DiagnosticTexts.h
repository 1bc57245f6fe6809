// The texts of the diagnostics program: its network, battery and software
// rows, each test step's result, the results page and the report. The
// program's strings come through a loader, so the same rules serve the
// program and its tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "win32/types.h"

namespace diagnostic {

using StringLoader = std::function<std::u16string(UINT id)>;

// The separator between the results: a line feed, 31 underscores and two
// line feeds.
extern const std::u16string kResultSeparator;

// What the network row shows for `state`; `current` for a state without a
// text of its own (the row keeps it).
std::u16string networkText(int state, const std::u16string& name, const std::u16string& extra,
                           const std::u16string& current, const StringLoader& load);
// "Charging" for a negative figure, else "80 %".
std::u16string batteryText(int value, const StringLoader& load);
// The product version, the comments, or both separated by ", ".
std::u16string versionText(const std::u16string& comments, const std::u16string& productVersion);

// The result text of test step `kind` (2 to 8): the step's failure and the
// main program's error text, or the texts its figures select; empty for
// another kind.
std::u16string testResultText(int kind, const std::u16string& error, const int32_t values[3],
                              const StringLoader& load);
// The software check's result (0 complete, 1 a file missing, 2 no map).
std::u16string softwareResultText(int result, const StringLoader& load);
// The progress bar's position after `step`.
int stepProgress(int step);

// The results page's text: a line end, the hardware results and the
// separator (when there are any), the software result and a line end, with
// CR LF line ends.
std::u16string resultsText(const std::u16string& hardware, const std::u16string& software);

// Adds `text` to `results`, after the separator when `results` is not empty.
void addResult(std::u16string& results, const std::u16string& text);

// Every line end of `text` (LF, or CR LF) as one CR LF.
std::u16string withCrLf(const std::u16string& text);

}  // namespace diagnostic
