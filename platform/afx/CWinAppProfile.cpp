// The application's settings in the registry.
#include <vector>

#include "afx/CWinApp.h"
#include "win32/errors.h"

void CWinApp::SetRegistryKey(LPCWSTR key) {
  m_registryKey = key ? key : u"";
  m_pszRegistryKey = m_registryKey.c_str();
  if (!m_pszProfileName) m_pszProfileName = m_pszAppName;
}

void CWinApp::SetRegistryKey(UINT stringId) {
  CString key;
  key.LoadString(stringId);
  SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey(bool create) {
  if (!m_pszRegistryKey || !*m_pszRegistryKey || !m_pszProfileName) return nullptr;
  CString path = CString(u"Software\\") + m_pszRegistryKey + u"\\" + m_pszProfileName;
  HKEY key = nullptr;
  LONG status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS, nullptr, &key, nullptr)
                       : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key);
  return status == ERROR_SUCCESS ? key : nullptr;
}

HKEY CWinApp::GetSectionKey(LPCWSTR section, bool create) {
  HKEY app = GetAppRegistryKey(create);
  if (!app) return nullptr;
  HKEY key = nullptr;
  LONG status = create ? RegCreateKeyExW(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                         &key, nullptr)
                       : RegOpenKeyExW(app, section, 0, KEY_ALL_ACCESS, &key);
  RegCloseKey(app);
  return status == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) {
  HKEY key = GetSectionKey(section, false);
  if (!key) return static_cast<UINT>(defaultValue);
  DWORD value = 0, type = 0, size = sizeof(value);
  LONG status = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) ? value
                                                                               : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
  HKEY key = GetSectionKey(section);
  if (!key) return FALSE;
  auto stored = static_cast<DWORD>(value);
  LONG status = RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
  HKEY key = GetSectionKey(section, false);
  if (!key) return CString(defaultValue);
  DWORD type = 0, size = 0;
  CString result(defaultValue);
  if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    std::vector<WCHAR> text(size / sizeof(WCHAR) + 1, 0);
    if (RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) == ERROR_SUCCESS) {
      result = CString(text.data());
    }
  }
  RegCloseKey(key);
  return result;
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
  if (!entry) {
    HKEY app = GetAppRegistryKey();
    if (!app) return FALSE;
    LONG status = RegDeleteKeyW(app, section);
    RegCloseKey(app);
    return status == ERROR_SUCCESS;
  }
  HKEY key = GetSectionKey(section);
  if (!key) return FALSE;
  LONG status;
  if (!value) {
    status = RegDeleteValueW(key, entry);
  } else {
    auto bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(value) + 1) * sizeof(WCHAR));
    status = RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}
