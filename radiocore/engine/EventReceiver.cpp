#include "EventReceiver.h"

#include "DeviceImpl.h"
#include "DeviceStatus.h"
#include "Driver.h"
#include "Event.h"
#include "LibraryLock.h"
#include "LibraryModule.h"
#include "MainPreferencesImpl.h"
#include "PhoneBookImpl.h"
#include "Request.h"
#include "ResultCodes.h"
#include "StringBuffer.h"
#include "win32/dbt.h"
#include "win32/errors.h"

namespace {

constexpr UINT kWindowTitle = 4412;
constexpr const WCHAR* kClassName = u"RadioCoreEventReceiverClass";

}  // namespace

EventReceiver& EventReceiver::get() {
  static EventReceiver receiver;
  return receiver;
}

EventReceiver::~EventReceiver() { destroy(); }

GSM::Result EventReceiver::create() {
  GSM::Result result(ResultCodes::kCannotExecuteHdm);
  if (window_ != nullptr) return result;
  const HINSTANCE instance = getLibraryModule();
  if (!classRegistered_) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &EventReceiver::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    if (RegisterClassW(&windowClass) == 0) return result(GetLastError(), GSM::Result::cSystemError);
    classRegistered_ = true;
  }
  StringBuffer title;
  title.loadString(kWindowTitle);
  window_ = CreateWindowExW(0, kClassName, title.getText(), 0, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
  if (window_ == nullptr) return result(GetLastError(), GSM::Result::cSystemError);
  return result;
}

void EventReceiver::destroy() {
  if (HWND window = window_.exchange(nullptr)) DestroyWindow(window);
  if (classRegistered_) {
    UnregisterClassW(kClassName, getLibraryModule());
    classRegistered_ = false;
  }
  for (;;) {
    Event* event = nullptr;
    Request* request = nullptr;
    {
      LibraryLock lock;
      event = events_.takeFirst();
      if (event == nullptr) request = pending_.takeFirst();
    }
    if (event != nullptr) {
      delete event;
    } else if (request != nullptr) {
      request->discard();
    } else {
      return;
    }
  }
}

bool EventReceiver::addRequest(Request* request) {
  if (request == nullptr) return false;
  LibraryLock lock;
  return pending_.append(request);
}

void EventReceiver::removeRequest(Request* request) {
  LibraryLock lock;
  pending_.remove(request);
}

void EventReceiver::notifyComplete() {
  if (HWND window = window_) PostMessageW(window, kRequestsCompleted, 0, 0);
}

bool EventReceiver::postEvent(Event* event) {
  LibraryLock lock;
  // Only the window's thread dispatches; without the window nobody would.
  const HWND window = window_;
  if (window == nullptr) return false;
  if (events_.count() >= eventLimit_ || !events_.append(event)) {
    PostMessageW(window, kEventRefused, 0, 0);
    return false;
  }
  // An event whose message cannot be posted would never be dispatched, and
  // would shift every later event one message late.
  if (!PostMessageW(window, kEventQueued, 0, 0)) {
    events_.remove(event);
    return false;
  }
  return true;
}

void EventReceiver::runCompletedRequests() {
  int index = 0;
  for (;;) {
    Request* completed = nullptr;
    {
      LibraryLock lock;
      if (index >= pending_.count()) return;
      Request* request = pending_.at(index);
      if (request->isComplete()) {
        pending_.removeAt(index);
        completed = request;
      } else {
        ++index;
      }
    }
    if (completed != nullptr) completed->complete();
  }
}

void EventReceiver::dispatchNextEvent() {
  Event* event = nullptr;
  {
    LibraryLock lock;
    event = events_.takeFirst();
  }
  if (event != nullptr) event->dispatch();
}

int EventReceiver::pendingCount() const {
  LibraryLock lock;
  return pending_.count();
}

int EventReceiver::queuedEventCount() const {
  LibraryLock lock;
  return events_.count();
}

bool EventReceiver::onDeviceChange(WPARAM change, LPARAM header) {
  if (change != DBT_DEVICEARRIVAL && change != DBT_DEVICEREMOVECOMPLETE) return false;
  const auto* device = reinterpret_cast<const DEV_BROADCAST_HDR*>(header);
  if (device == nullptr || device->dbch_devicetype != DBT_DEVTYP_PORT) return false;
  if (change == DBT_DEVICEARRIVAL) {
    // The jacket came back: the device starts again.
    const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(header);
    if (Driver::isJacketPort(port->dbcp_name)) {
      if (DeviceImpl* deviceImpl = DeviceImpl::get()) deviceImpl->setStatus(kStatusRestart);
    }
  }
  return true;
}

LRESULT EventReceiver::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EventReceiver& receiver = get();
  switch (message) {
    case kRequestsCompleted:
      receiver.runCompletedRequests();
      return 0;
    case kEventQueued:
      receiver.dispatchNextEvent();
      return 0;
    case kEventRefused:
      return 0;
    case kFreeModule:
      FreeLibrary(reinterpret_cast<HMODULE>(lParam));
      return 0;
    case WM_DEVICECHANGE:
      if (onDeviceChange(wParam, lParam)) return TRUE;
      break;
    case WM_SETTINGCHANGE:
      // The platform names the regional settings in wParam; lParam 1 is
      // taken as the same notice.
      if (wParam == INI_INTL || lParam == INI_INTL) {
        if (MainPreferencesImpl* preferences = MainPreferencesImpl::get()) preferences->updateDialingPrefixes();
      }
      break;
    case DB_CEOID_CREATED:
    case DB_CEOID_RECORD_DELETED:
    case DB_CEOID_CHANGED:
      if (PhoneBookImpl* phoneBook = PhoneBookImpl::get()) phoneBook->databaseChanged(static_cast<DWORD>(lParam));
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
