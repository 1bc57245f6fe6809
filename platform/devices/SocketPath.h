// The device manager's socket lives in the handheld's directory (run/devices.sock),
// so that it belongs to one handheld and vanishes with it. Socket addresses are
// limited to 108 bytes, so the path is reached through a descriptor of the
// folder (/proc/self/fd/N/devices.sock), which keeps it short wherever the
// handheld lives.
#pragma once

#include <filesystem>

namespace hdk::devices {

// A listening socket, or -1 with errno set.
int listenOnDeviceSocket();
// A connection to the host, or -1 when no host serves this handheld.
int connectToDeviceSocket();

// The same for another socket of a handheld's run/ folder (`handheld` is the
// handheld's directory, which need not be this process's own).
int listenOnHandheldSocket(const std::filesystem::path& handheld, const char* name);
int connectToHandheldSocket(const std::filesystem::path& handheld, const char* name);

}  // namespace hdk::devices
