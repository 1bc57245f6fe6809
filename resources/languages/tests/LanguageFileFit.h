// Holds the texts of a translated language file's dialogs to the room their
// controls give, as the handheld draws them: a label that wraps past its
// control's height or a button caption wider than the button is cut on the
// screen.
#pragma once

#include <string>
#include <vector>

#include "hdk/ResourceBundle.h"

namespace hdk::languages {

// One line per control whose translated text is cut where the English text
// is not (or is cut further than the English one); empty when all fit.
std::vector<std::string> textsCutInDialogs(const ResourceBundle& english, const ResourceBundle& translated);

}  // namespace hdk::languages
