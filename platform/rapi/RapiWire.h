// The calls of the desktop link as they cross the socket: a request is the
// call's number and its fields; an answer is the result, the handheld's last
// error and the call's own fields, in the framing of the device manager's
// messages.
#pragma once

#include <cstdint>

namespace hdk::rapi {

enum class LinkCall : uint32_t {
  PowerStatus = 1,
  FileAttributes = 2,
  CreateDirectory = 3,
  CreateFile = 4,
  WriteFile = 5,
  CloseHandle = 6,
  DeleteFile = 7,
  Invoke = 8,
};

// The handheld's link socket in its run/ folder.
inline constexpr char kLinkSocket[] = "rapi.sock";
// Longest path or function name the link carries, in characters.
inline constexpr uint32_t kMaxLinkText = 1024;

}  // namespace hdk::rapi
