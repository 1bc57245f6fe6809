// Makes the drawing layer report text cut in this process's windows to the
// handheld's record of cuts (hdk/TextCuts.h).
#pragma once

namespace hdk::user {

void watchTextCuts();

}  // namespace hdk::user
