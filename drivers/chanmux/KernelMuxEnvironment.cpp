#include "KernelMuxEnvironment.h"

#include "win32/kernel.h"

namespace chanmux {
namespace {

class KernelEvent final : public MuxSignal {
 public:
  explicit KernelEvent(HANDLE event) : event_(event) {}
  ~KernelEvent() override { CloseHandle(event_); }
  KernelEvent(const KernelEvent&) = delete;
  KernelEvent& operator=(const KernelEvent&) = delete;

  void set() override { SetEvent(event_); }
  void reset() override { ResetEvent(event_); }
  bool wait(uint32_t timeoutMs) override {
    return WaitForSingleObject(event_, timeoutMs == kWaitForever ? INFINITE : timeoutMs) == WAIT_OBJECT_0;
  }

 private:
  HANDLE event_;
};

}  // namespace

uint32_t KernelMuxEnvironment::tickCount() { return GetTickCount(); }

void KernelMuxEnvironment::sleep(uint32_t ms) { Sleep(ms); }

std::unique_ptr<MuxSignal> KernelMuxEnvironment::createSignal(bool manualReset, bool initiallySet) {
  HANDLE event = CreateEventW(nullptr, manualReset ? TRUE : FALSE, initiallySet ? TRUE : FALSE, nullptr);
  if (!event) return nullptr;
  return std::make_unique<KernelEvent>(event);
}

}  // namespace chanmux
