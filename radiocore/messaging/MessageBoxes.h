// The library's two message boxes: the inbox (ids 1 to 0x7FFFFFFF) in
// "Inbox.dat" and the outbox (ids 0x80000001 to 0xFFFFFFFF) in "Outbox.dat"
// of the program folder. Each opens its file at its first use; unload closes
// both, as the library does when it unloads.
#pragma once

#include <cstdint>

#include "MessageContainer.h"

namespace MessageBoxes {

constexpr int32_t kInboxFirstId = 1;
constexpr int32_t kInboxLastId = 0x7FFFFFFF;
constexpr int32_t kOutboxFirstId = static_cast<int32_t>(0x80000001u);
constexpr int32_t kOutboxLastId = static_cast<int32_t>(0xFFFFFFFFu);

GSM::MessageContainer& inbox();
GSM::MessageContainer& outbox();
void unload();

}  // namespace MessageBoxes
