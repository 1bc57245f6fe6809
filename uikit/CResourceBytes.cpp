/*
 * Finds, loads and locks the resource in turn; failure at any step leaves the data pointer null.
 */
#include "CResourceBytes.h"

CResourceBytes::CResourceBytes(HMODULE module, LPCWSTR id, LPCWSTR type) {
  m_found = FindResourceW(module, id, type);
  if (!m_found) return;
  m_loaded = LoadResource(module, m_found);
  if (!m_loaded) return;
  m_size = SizeofResource(module, m_found);
  m_data = static_cast<const BYTE*>(LockResource(m_loaded));
}
