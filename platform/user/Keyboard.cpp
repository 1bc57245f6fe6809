// Characters of keys and TranslateMessage.
#include "hdk/Keyboard.h"

#include "MessageQueue.h"
#include "WindowManager.h"
#include "win32/errors.h"
#include "win32/input.h"

namespace hdk::keyboard {
namespace {

struct KeyCharacters {
  UINT virtualKey;
  WCHAR plain;
  WCHAR shifted;
};

// Keys whose character is not the key code itself.
constexpr KeyCharacters kKeys[] = {
    {'0', u'0', u')'},          {'1', u'1', u'!'},          {'2', u'2', u'@'},          {'3', u'3', u'#'},
    {'4', u'4', u'$'},          {'5', u'5', u'%'},          {'6', u'6', u'^'},          {'7', u'7', u'&'},
    {'8', u'8', u'*'},          {'9', u'9', u'('},          {VK_SPACE, u' ', u' '},     {VK_RETURN, u'\r', u'\r'},
    {VK_BACK, 8, 8},            {VK_TAB, u'\t', u'\t'},     {VK_ESCAPE, 27, 27},        {VK_MULTIPLY, u'*', u'*'},
    {VK_ADD, u'+', u'+'},       {VK_SUBTRACT, u'-', u'-'},  {VK_DECIMAL, u'.', u'.'},   {VK_DIVIDE, u'/', u'/'},
    {VK_OEM_1, u';', u':'},     {VK_OEM_PLUS, u'=', u'+'},  {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_MINUS, u'-', u'_'},
    {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},    {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},
    {VK_OEM_5, u'\\', u'|'},    {VK_OEM_6, u']', u'}'},     {VK_OEM_7, u'\'', u'"'},
};

}  // namespace

std::optional<WCHAR> characterOf(UINT virtualKey, bool shift) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return static_cast<WCHAR>(shift ? virtualKey : virtualKey - 'A' + 'a');
  }
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return static_cast<WCHAR>(u'0' + virtualKey - VK_NUMPAD0);
  for (const auto& key : kKeys) {
    if (key.virtualKey == virtualKey) return shift ? key.shifted : key.plain;
  }
  return std::nullopt;
}

std::optional<KeyStroke> keyFor(WCHAR c) {
  if (c >= u'a' && c <= u'z') return KeyStroke{static_cast<UINT>(c - u'a' + 'A'), false};
  if (c >= u'A' && c <= u'Z') return KeyStroke{static_cast<UINT>(c), true};
  // The main keys before the keypad's: '*' is shift+8, as on the handheld's keyboard.
  for (const auto& key : kKeys) {
    if (key.virtualKey >= VK_NUMPAD0 && key.virtualKey <= VK_DIVIDE) continue;
    if (key.plain == c) return KeyStroke{key.virtualKey, false};
    if (key.shifted == c) return KeyStroke{key.virtualKey, true};
  }
  return std::nullopt;
}

}  // namespace hdk::keyboard

BOOL TranslateMessage(const MSG* message) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (message->message != WM_KEYDOWN) return FALSE;
  auto queue = hdk::user::MessageQueue::current();
  bool shift = (queue->keyState(VK_SHIFT) & 0x80) != 0;
  auto c = hdk::keyboard::characterOf(static_cast<UINT>(message->wParam), shift);
  if (!c) return FALSE;
  auto window = hdk::user::WindowManager::instance().find(message->hwnd);
  if (!window) return FALSE;
  window->queue->postFirst(MSG{message->hwnd, WM_CHAR, *c, message->lParam, message->time, message->pt});
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  uint8_t state = hdk::user::MessageQueue::current()->keyState(virtualKey);
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}
