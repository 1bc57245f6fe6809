#include "IconSet.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kIconTop = 5;

}  // namespace

CIconSet::~CIconSet() { Clear(); }

void CIconSet::Clear() {
  for (HICON icon : m_icons) {
    if (icon) DestroyIcon(icon);
  }
  m_icons.clear();
  m_frame = 0;
}

void CIconSet::SetIcons(HINSTANCE module, const std::vector<UINT>& ids) {
  Clear();
  for (UINT id : ids) {
    m_icons.push_back(
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, kIconSize, kIconSize, 0)));
  }
}

bool CIconSet::Advance() {
  if (!IsAnimated()) return false;
  m_frame = (m_frame + 1) % m_icons.size();
  return true;
}

void CIconSet::Draw(HDC dc) const {
  if (m_frame < m_icons.size() && m_icons[m_frame]) {
    DrawIconEx(dc, m_x, kIconTop, m_icons[m_frame], kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
  }
}
