// What the class library keeps per thread: the module state in force, the
// message being handled (for Default), the handle maps and the window the
// creation hook waits for.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "afx/CWnd.h"

namespace afx {

struct ThreadState : AFX_THREAD_STATE {
  AFX_MODULE_STATE* moduleState = nullptr;  // null: the program's
  MSG lastMessage{};
  // Windows with an object for as long as they live.
  std::map<HWND, CWnd*> permanent;
  // Objects made by FromHandle for windows nobody owns; gone at idle time.
  std::map<HWND, std::unique_ptr<CWnd>> temporary;
  // Drawing objects made by FromHandle, let go of their handles and deleted
  // at idle time as well.
  std::vector<std::function<void()>> temporaryObjects;
  CWnd* windowInit = nullptr;
};

ThreadState& threadState();

// A borrowed object of type T for a handle (Attach, Detach), let go of and
// deleted at the thread's next idle time.
template <class T, class Handle>
T* borrowed(Handle handle) {
  if (!handle) return nullptr;
  auto* object = new T;
  object->Attach(handle);
  threadState().temporaryObjects.push_back([object] {
    object->Detach();
    delete object;
  });
  return object;
}

}  // namespace afx
