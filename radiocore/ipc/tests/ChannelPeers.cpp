#include "ChannelPeers.h"

#include "IpcCodes.h"

ServingThread::ServingThread(Handler handler) : handler_(std::move(handler)) {
  thread_ = std::thread([this] {
    while ((last_ = serve(INFINITE)) == ipc::kIpcOk) {
    }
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
