#include "ParentPort.h"

#include "win32/serial.h"

namespace chanmux {

ParentPort::ParentPort(UartCard& card, MuxEnvironment& environment, TraceLog& trace, HWHead::Settings settings,
                       Hooks hooks)
    : card_(card),
      environment_(environment),
      trace_(trace),
      settings_(settings),
      hooks_(std::move(hooks)),
      insertion_(environment.createSignal(true, false)) {}

ParentPort::~ParentPort() {
  stopMonitor();
  line_.reset();
  serial_.reset();
}

bool ParentPort::init() {
  if (!insertion_) return false;
  serial_ = SerialHead::init(card_, environment_, trace_, settings_);
  if (!serial_) return false;
  line_ = std::make_unique<ParentPortLine>(*serial_);
  return true;
}

bool ParentPort::startMonitor(MPXHead& head) {
  head_ = &head;
  resync_ = std::make_unique<Resynchronisation>(head, *line_, *this, *insertion_, environment_, trace_);
  stopping_ = false;
  monitor_ = std::thread([this] { monitor(); });
  return true;
}

void ParentPort::stopMonitor() {
  if (!monitor_.joinable()) return;
  stopping_ = true;
  insertion_->set();
  monitor_.join();
}

void ParentPort::monitor() {
  trace_.information("ParentPortMonitor starting...");
  while (!stopping_ && !head_->exiting()) {
    insertion_->wait(kWaitForever);
    insertion_->reset();
    if (stopping_ || head_->exiting()) break;
    trace_.information("ParentPortMonitor received hMonitoredInsertionEvent");
    // The read thread and the writers keep off the line while the modem is
    // asked what state it is in; the monitor lets them go once it knows.
    head_->setDeviceRemoved(true);
    resync_->ParentPortMonitor();
  }
  trace_.information("ParentPortMonitor exiting...");
}

void ParentPort::cardRemoved(bool stillDetected) {
  if (stillDetected || !head_) return;
  head_->setDeviceRemoved(true);
  const uint32_t none = 0;
  line_->control(IOCTL_SERIAL_SET_WAIT_MASK, &none, sizeof none);
  const uint32_t all = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
  line_->control(IOCTL_SERIAL_PURGE, &all, sizeof all);
  trace_.information("CallBackFn - removal notice");
  if (hooks_.removalNotice) hooks_.removalNotice();
  trace_.information("CallBackFn: informing HDX of device removal.");
  head_->criticalErrors().post(CriticalErrorCode::DeviceRemoved);
  insertion_->reset();
}

void ParentPort::cardInserted() { insertion_->set(); }

void ParentPort::closeParentPort() { line_->close(); }

bool ParentPort::openParentPort() {
  if (!line_->open()) return false;
  trace_.information("ParentPortMonitor: Parent port handle = 0x%X", 1u);
  return true;
}

void ParentPort::raiseDtrAndRts() {
  serial_->hardware().setDtr();
  serial_->hardware().setRts();
}

std::optional<uint8_t> ParentPort::crashMarker() {
  return hooks_.readCrashMarker ? hooks_.readCrashMarker() : std::nullopt;
}

uint8_t ParentPort::modemStatusRegister() {
  const uint8_t msr = serial_->hardware().msrRegister();
  trace_.information("ParentPortMonitor: pHWHead->MSR =%X", msr);
  return msr;
}

void ParentPort::setReadTotalConstant(uint32_t ms) { line_->setReadTotalConstant(ms); }

bool ParentPort::cardRemoved() { return card_.cardRemoved(); }

bool ParentPort::resumed() { return card_.resumed(); }

void ParentPort::deviceBack() {
  if (hooks_.deviceBack) hooks_.deviceBack();
}

}  // namespace chanmux
