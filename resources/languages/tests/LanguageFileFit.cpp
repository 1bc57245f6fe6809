#include "LanguageFileFit.h"

#include <algorithm>

#include "Dialogs.h"
#include "hdk/DialogTemplate.h"
#include "hdk/Text.h"
#include "win32/dialogs.h"
#include "win32/gdi.h"

namespace hdk::languages {
namespace {

// The check or radio mark and the gap before its label; the frame of a push
// button; the inset of a group box's title.
constexpr int kMarkRoom = 16;
constexpr int kPushFrame = 4;
constexpr int kGroupTitleRoom = 10;

// A dialog's font and dialog units, as the platform's dialog manager makes
// them for the template.
class DialogMeasure {
 public:
  explicit DialogMeasure(const DialogTemplate& dialog) : dc_(CreateCompatibleDC(nullptr)) {
    state_.font = user::dialogFont(dialog, state_.ownsFont);
    user::measureBaseUnits(state_.font, state_);
    old_ = SelectObject(dc_, state_.font);
  }
  ~DialogMeasure() {
    SelectObject(dc_, old_);
    if (state_.ownsFont) DeleteObject(state_.font);
    DeleteDC(dc_);
  }
  DialogMeasure(const DialogMeasure&) = delete;
  DialogMeasure& operator=(const DialogMeasure&) = delete;

  int width(const DialogItemTemplate& item) const { return place(item).right - place(item).left; }
  int height(const DialogItemTemplate& item) const { return place(item).bottom - place(item).top; }

  // How far the text reaches past its room, in pixels (0 when it fits).
  int overflow(const DialogItemTemplate& item) const {
    const std::u16string text = shown(item.text);
    if (text.empty()) return 0;
    const int w = width(item), h = height(item);
    if (item.className == u"Button") {
      const uint32_t kind = item.style & BS_TYPEMASK;
      if (kind == BS_OWNERDRAW) return 0;
      int room = w - kMarkRoom;
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) room = w - kPushFrame;
      if (kind == BS_GROUPBOX) room = w - kGroupTitleRoom;
      return std::max(0, lineWidth(text) - room);
    }
    if (item.className == u"Static") {
      const uint32_t kind = item.style & 0x1Fu;
      if (kind > SS_RIGHT) return 0;  // pictures, frames and lines
      RECT need{0, 0, w, 0};
      DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      return std::max(0, need.right - w) + std::max(0, need.bottom - h);
    }
    return 0;
  }

 private:
  // The text as drawn: a single '&' marks the accelerator and is not shown.
  static std::u16string shown(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'&' && i + 1 < text.size()) ++i;
      out += text[i];
    }
    return out;
  }
  int lineWidth(const std::u16string& text) const {
    SIZE extent{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx;
  }

  RECT place(const DialogItemTemplate& item) const {
    return user::toPixels(state_, item.x, item.y, item.width, item.height);
  }

  HDC dc_;
  user::DialogState state_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

std::vector<std::string> textsCutInDialogs(const ResourceBundle& english, const ResourceBundle& translated) {
  std::vector<std::string> problems;
  const auto dialogType = ResourceKey::fromNumber(kResourceTypeDialog);
  for (const auto& theirs : translated.entries()) {
    if (!(theirs.type == dialogType)) continue;
    const ResourceEntry* ours = english.find(theirs.type, theirs.name);
    if (ours == nullptr) continue;
    auto englishDialog = decodeDialogTemplate(ours->data);
    auto translatedDialog = decodeDialogTemplate(theirs.data);
    if (!englishDialog || !translatedDialog) continue;
    const std::string where = "dialog " + (theirs.name.isName() ? toUtf8(theirs.name.name) : std::to_string(theirs.name.number));
    DialogMeasure englishMeasure(*englishDialog), translatedMeasure(*translatedDialog);
    const auto& items = translatedDialog->items;
    const bool sameControls = items.size() == englishDialog->items.size();
    for (size_t i = 0; i < items.size(); ++i) {
      const DialogItemTemplate& item = items[i];
      const int cut = translatedMeasure.overflow(item);
      if (cut == 0) continue;
      // A text cut in the English dialog too is the layout's; the
      // translation may be cut no further.
      const int englishCut = sameControls ? englishMeasure.overflow(englishDialog->items[i]) : 0;
      if (cut > englishCut) {
        problems.push_back(where + " control " + std::to_string(item.id) + ": \"" + toUtf8(item.text) + "\" is cut by " +
                           std::to_string(cut) + " pixels");
      }
    }
  }
  return problems;
}

}  // namespace hdk::languages
