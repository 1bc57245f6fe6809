#include "ChannelPeers.h"

#include <sstream>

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

std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> out(ipc::kAreaSize, 0);
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size() && i / 2 < out.size(); i += 2) {
    out[i / 2] = static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}
