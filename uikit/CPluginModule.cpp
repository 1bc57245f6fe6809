/*
 * Records each open window once; WindowGone ignores an unknown pointer, so reporting the same
 * window gone twice signals idle at most once, and removing a known one lets CheckIdle decide.
 */
#include "CPluginModule.h"

#include <algorithm>

#include "Library.h"

void CPluginModule::Init(void* token) {
  m_token = token;
  m_windows.clear();
  m_exiting = false;
}

void CPluginModule::WindowOpened(const void* window) {
  if (window != nullptr && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
    m_windows.push_back(window);
}

void CPluginModule::WindowGone(const void* window) {
  const auto found = std::find(m_windows.begin(), m_windows.end(), window);
  if (found == m_windows.end()) return;
  m_windows.erase(found);
  CheckIdle();
}

void CPluginModule::CheckIdle() {
  if (!m_exiting && m_windows.empty()) GSM::moduleIdle(m_token);
}
