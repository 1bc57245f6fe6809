#include "ChannelPeers.h"

#include "IpcCodes.h"

ServingThread::ServingThread(Handler handler)
    : ServingThread(SenderHandler([handler = std::move(handler)](IpcMessage& message, DWORD) { return handler(message); })) {}

ServingThread::ServingThread(SenderHandler handler) : handler_(std::move(handler)) {
  thread_ = std::thread([this] {
    int32_t result = ipc::kIpcOk;
    while ((result = serve(INFINITE)) == ipc::kIpcOk) {
    }
    last_ = result;
  });
}

ServingThread::~ServingThread() { halt(); }

void ServingThread::halt() {
  stop();
  if (thread_.joinable()) thread_.join();
}

int32_t RecordingClient::onCallback(IpcMessage& message) {
  taken.push_back({message.code(), {message.data(), message.data() + ipc::kAreaSize}});
  return 0;
}
