// The owner's side of a modal run of the class library (dialogs, property
// sheets): the parent's top-level window takes no input and modeless
// operation is off until the run is over.
#pragma once

#include "afx/CWnd.h"

namespace afx {

class ModalOwner {
 public:
  // `parent` null: the application's main window.
  explicit ModalOwner(CWnd* parent);
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;
  HWND window() const { return window_; }
  // Before the modal window goes: the owner is enabled again and takes the
  // activation the modal window had.
  void restore(HWND modal);

 private:
  HWND window_ = nullptr;
  bool enable_ = false;
  bool restored_ = false;
};

}  // namespace afx
