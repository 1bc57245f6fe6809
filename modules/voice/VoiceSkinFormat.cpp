#include "VoiceSkinFormat.h"

namespace {

int16_t wordAt(const void* data, size_t index) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return static_cast<int16_t>(bytes[index * 2] | (bytes[index * 2 + 1] << 8));
}

template <size_t N>
std::optional<std::array<int16_t, N>> readWords(const void* data, DWORD size) {
  if (!data || size < N * 2) return std::nullopt;
  std::array<int16_t, N> words{};
  for (size_t i = 0; i < N; ++i) words[i] = wordAt(data, i);
  return words;
}

}  // namespace

bool IsKnownVoiceSkinVersion(int version) { return version >= kVoiceSkinBitmap && version <= kVoiceSkinFaces; }

RECT VoiceSkinLineRecord::Box() const {
  return RECT{words[cX], words[cY] - words[cHeight], words[cX] + words[cWidth], words[cY]};
}

std::optional<int16_t> ParseVoiceSkinVersion(const void* data, DWORD size) {
  auto words = readWords<1>(data, size);
  if (!words) return std::nullopt;
  return (*words)[0];
}

std::optional<VoiceSkinLineRecord> ParseVoiceSkinLine(const void* data, DWORD size) {
  auto words = readWords<VoiceSkinLineRecord::cFieldCount>(data, size);
  if (!words) return std::nullopt;
  return VoiceSkinLineRecord{*words};
}

std::optional<VoiceSkinButtonRecord> ParseVoiceSkinButton(const void* data, DWORD size) {
  auto words = readWords<VoiceSkinButtonRecord::kWords>(data, size);
  if (!words) return std::nullopt;
  return VoiceSkinButtonRecord{*words};
}

VoiceSkinButton MakeVoiceSkinButton(int version, const VoiceSkinButtonRecord& record,
                                    std::optional<SIZE> maskSize) {
  const auto& w = record.words;
  VoiceSkinButton button;
  button.maskId = static_cast<uint16_t>(w[0]);
  if (version == kVoiceSkinFaces) {
    button.rect = RECT{w[1], w[2], w[1], w[2]};
    button.releasedFaceId = static_cast<uint16_t>(w[3]);
    button.pressedFaceId = static_cast<uint16_t>(w[4]);
    if (button.maskId != 0 && maskSize) {
      button.rect.right += maskSize->cx;
      button.rect.bottom += maskSize->cy;
    }
  } else {
    button.rect = RECT{w[3], w[4], w[3] + w[1], w[4] + w[2]};
  }
  return button;
}

bool IsButtonPlaced(const VoiceSkinButton& button, SIZE background) {
  const RECT& r = button.rect;
  return r.left >= 0 && r.top >= 0 && r.right >= r.left && r.bottom >= r.top && r.right <= background.cx &&
         r.bottom <= background.cy;
}
