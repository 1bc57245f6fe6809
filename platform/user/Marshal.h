// Messages whose lParam points to a structure: the platform copies it, so a
// posted message or one sent to another process carries the structure itself
// (valid while the receiver handles the message). Everything else crossing
// threads or processes is plain numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/user.h"

namespace hdk::user {

using Payload = std::shared_ptr<std::vector<uint8_t>>;

// The copy of what lParam points to, or null when lParam is a number.
Payload copyPayload(UINT message, WPARAM wParam, LPARAM lParam);

inline LPARAM payloadParam(const Payload& payload, LPARAM original) {
  return payload ? reinterpret_cast<LPARAM>(payload->data()) : original;
}

}  // namespace hdk::user
