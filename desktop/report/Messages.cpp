#include "Messages.h"

#include "win32/messagebox.h"
#include "win32/strings.h"

namespace {

HWND owner = nullptr;

std::u16string idText(UINT id) {
  std::u16string text;
  return LoadTextById(id, &text) ? text : u"<?" u"?>";
}

void show(const std::u16string& text) {
  MessageBoxW(owner, text.c_str(), u"KilnApp", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void SetMessageOwner(HWND window) { owner = window; }

void ShowIdBox(UINT id) { show(idText(id)); }

void ShowTextBox(const std::u16string& text) { show(text); }

std::u16string IdErrorText(const std::u16string& text, DWORD code) {
  std::u16string system = SystemText(code);
  WCHAR hex[16];
  wsprintfW(hex, u"0x%x", code);
  return text + u"\n" + system + hex;
}

void ShowTextErrorBox(const WCHAR* text, DWORD code) { show(IdErrorText(text ? text : u"", code)); }

void ShowIdErrorBox(UINT id, DWORD code) { show(IdErrorText(idText(id), code)); }

std::u16string IdChainText(UINT id, const Exception* chain) {
  std::u16string text = idText(id);
  for (const Exception* e = chain; e; e = e->Cause()) text += std::u16string(u"\r\n") + e->Text();
  return text;
}

void ShowIdChainBox(UINT id, const Exception* chain) { show(IdChainText(id, chain)); }
