// A request of the cross-process channel as any process of the handheld may
// put it in the shared block: the first octet is the request code, the rest
// the block's argument area. Oracle: the handler answers or refuses, and its
// answer stays within the area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "CallbackForwarder.h"
#include "IpcCodes.h"
#include "IpcMessage.h"
#include "TempDevice.h"
#include "hdk/Device.h"

namespace {

class Handler final : public CallbackForwarder {
 public:
  int32_t handle(IpcMessage& message) { return onRequest(message); }
};

Handler* handler = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static hdk::testing::TempDevice device;
  std::filesystem::create_directories(hdk::objectStoreRoot() / "Windows");
  static Handler forwarder;
  handler = &forwarder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  alignas(4) uint8_t area[ipc::kAreaSize] = {};
  std::copy_n(data + 1, std::min<size_t>(size - 1, sizeof area), area);
  IpcMessage message(area, data[0]);
  const int32_t result = handler->handle(message);
  if (result == ipc::kIpcOk && (message.overflowed() || message.usedLength() > ipc::kAreaSize)) std::abort();
  return 0;
}
