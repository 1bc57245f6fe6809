#include "IpcRequestEvent.h"


IpcRequestEvent::IpcRequestEvent(int type) : type_(type) {}

void IpcRequestEvent::dispatch() {
  (void)type_;
  delete this;
}
