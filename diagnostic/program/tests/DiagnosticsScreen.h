// Diagnostic.exe on a running handheld, driven as a person drives it: its
// window, the tests started from its menu, the results page and the report
// saved from there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "win32/user.h"

namespace diagnostictest {

// The top-level windows titled `title`, bottom to top.
std::vector<HWND> windowsTitled(const std::u16string& title);

// Starts the tests from the program's window and waits (bounded) for the
// results page; nullptr when it never shows.
HWND runTests(HWND window);

// Saves the report from the results page under `name` in the folder the
// save dialog offers (the product's program folder) and waits (bounded) until
// the file holds the results; gives its text, empty when it never does.
std::string saveReport(HWND results, const std::u16string& name);

// Closes the results page by the title bar's OK, as a person leaves it;
// false when it stays.
bool closeResults(HWND results);

std::string fileText(const std::filesystem::path& path);

}  // namespace diagnostictest
