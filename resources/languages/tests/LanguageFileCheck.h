// Holds a translated language file to its English one: the program that loads
// the translation as its resource handle finds every string, menu and dialog
// it asks for, and each text keeps what the code fills in or keys on.
#pragma once

#include <string>
#include <vector>

#include "hdk/ResourceBundle.h"

namespace hdk::languages {

// The format specifiers ("%d", "%4.1f", "%%") and placeholders ("^0") of a
// text, in their order.
std::vector<std::u16string> formatSpecifiers(const std::u16string& text);

// One line per difference that would break the translated component; empty
// when the translation is sound.
std::vector<std::string> compareLanguageFiles(const ResourceBundle& english, const ResourceBundle& translated);

}  // namespace hdk::languages
