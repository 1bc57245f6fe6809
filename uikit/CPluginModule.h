// A plug-in module's record: the library's token handed to initModule, the
// module's open windows, and whether exitModule is taking them down. The
// module tells the GSM library it is idle when its last window goes, and
// stays quiet while it exits: the library is unloading it already.
#pragma once

#include <vector>

class CPluginModule {
 public:
  // initModule: the token GSM::moduleIdle is given. A module opened again
  // after an exit starts with no window.
  void Init(void* token);
  void* Token() const { return m_token; }

  void WindowOpened(const void* window);
  // The window is gone (its object may be deleted already: it is only a key).
  void WindowGone(const void* window);
  // Idle when no window is open and the module is not exiting: after an open
  // that made no window, or when the module keeps windows of its own too.
  void CheckIdle();
  bool HasWindows() const { return !m_windows.empty(); }

  // exitModule, before it destroys the windows.
  void BeginExit() { m_exiting = true; }
  bool Exiting() const { return m_exiting; }

 private:
  void* m_token = nullptr;
  std::vector<const void*> m_windows;
  bool m_exiting = false;
};
