/*
 * Creates a font for its first user and deletes it after the last.
 */
#include "SharedFont.h"

#include <new>

void SharedFont::Acquire() {
  // Users count even when creation fails, so each Acquire still needs its Release.
  if (m_users++ > 0) return;
  m_font = new (std::nothrow) CFont;
  if (!m_font) return;
  LOGFONTW description{};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof description, &description);
  description.lfHeight = m_height;
  if (m_weight) description.lfWeight = m_weight;
  if (m_quality) description.lfQuality = m_quality;
  m_font->CreateFontIndirect(&description);
}

void SharedFont::Release() {
  if (m_users <= 0 || --m_users > 0) return;
  delete m_font;
  m_font = nullptr;
}
