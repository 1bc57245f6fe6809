#include "TraceFileOutput.h"

#include "win32/files.h"

namespace chanmux {

TraceFileOutput::TraceFileOutput()
    : file_(CreateFileW(u"\\My Documents\\DbgLog.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {}

TraceFileOutput::~TraceFileOutput() {
  if (isOpen()) CloseHandle(file_);
}

bool TraceFileOutput::isOpen() const { return file_ != INVALID_HANDLE_VALUE; }

void TraceFileOutput::append(std::span<const uint8_t> octets) {
  if (!isOpen()) return;
  SetFilePointer(file_, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file_, octets.data(), static_cast<DWORD>(octets.size()), &written, nullptr);
  FlushFileBuffers(file_);
}

}  // namespace chanmux
