// The contacts program's card of one contact, as the handheld shows it when
// a program asks a contact to display itself: the contact's name, company
// and numbers, one line each, in a window of its own that the title bar's OK
// closes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/user.h"

namespace hdk::pim {

// `lines`: a label and its value each, in the order shown.
HWND showContactCard(const std::u16string& title, const std::vector<std::pair<std::u16string, std::u16string>>& lines);

}  // namespace hdk::pim
