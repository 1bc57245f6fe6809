// The handheld's log: one text file in the handheld's directory where the
// platform writes what a person would have seen or heard and nothing else
// showed (message boxes before the screen exists).
#pragma once

#include <filesystem>
#include <string_view>

namespace hdk {

std::filesystem::path deviceLogFile();
// Appends "<source>: <text>" as one line.
void appendDeviceLog(std::string_view source, std::u16string_view text);

}  // namespace hdk
