/*
 * Turns a toolbar resource into messages to an existing toolbar control: the decoded layout gives
 * a picture size and a list of commands, where 0 stands for a separator. The picture size is sent
 * first, then the bitmap of the same name, and last the buttons, which need the image index that
 * adding the bitmap returned. A failure to find, decode or add the bitmap returns false before any
 * button is added.
 */
#include "hdk/ToolbarResource.h"

#include <vector>

#include "hdk/MenuTemplate.h"
#include "win32/errors.h"

namespace hdk {

bool loadToolbarResource(HWND toolbar, HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_TOOLBAR);
  if (!found) return false;
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  auto layout = decodeToolbarTemplate(std::span(bytes, SizeofResource(instance, found)));
  if (!layout) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  int pictures = 0;
  // Separators have no picture in the bitmap, so just the non-zero commands count.
  for (uint16_t command : layout->commands) pictures += command != 0;
  int first = 0;
  if (pictures > 0) {
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELONG(layout->width, layout->height));
    // A null instance in TBADDBITMAP would mean that the second field is a bitmap handle, so the
    // program's own module is named instead.
    TBADDBITMAP bitmap{instance ? instance : GetModuleHandleW(nullptr), reinterpret_cast<UINT_PTR>(name)};
    LRESULT added = SendMessageW(toolbar, TB_ADDBITMAP, static_cast<WPARAM>(pictures), reinterpret_cast<LPARAM>(&bitmap));
    if (added < 0) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return false;
    }
    first = static_cast<int>(added);
  }
  std::vector<TBBUTTON> buttons;
  for (uint16_t command : layout->commands) {
    if (command == 0) {
      buttons.push_back(TBBUTTON{0, 0, 0, TBSTYLE_SEP, {}, 0, -1});
    } else {
      // Pictures are handed out in order and separators use none up: commands 100, 0, 101 with a
      // first index of 5 get images 5 and 6.
      buttons.push_back(TBBUTTON{first++, command, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, -1});
    }
  }
  SendMessageW(toolbar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  return true;
}

}  // namespace hdk
