// Appending to the shell's log of recorded starts (hdk/Shell.h reads it).
#pragma once

#include "hdk/Shell.h"

namespace hdk::shell {

bool recordStart(const RecordedStart& start);

}  // namespace hdk::shell
