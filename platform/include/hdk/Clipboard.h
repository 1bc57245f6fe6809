// The handheld's clipboard: one text shared by every process of the handheld
// (the edit controls' copy, cut and paste), kept in a file of the handheld's
// directory so that it outlives the program that copied it.
#pragma once

#include <optional>
#include <string>

namespace hdk::clipboard {

bool setText(const std::u16string& text);
// Nothing when nothing was copied on this handheld.
std::optional<std::u16string> text();

}  // namespace hdk::clipboard
