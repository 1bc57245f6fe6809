// A launcher skin in memory: the skin library (a resource-only file opened as
// data), its title and version, and up to seven buttons with their masks,
// captions, fonts, overlays and programs. Drawing, hit testing, the pressed
// look and starting a program button's program.
#pragma once

#include <memory>
#include <string>

#include "LauncherSkinFormat.h"
#include "win32/gdi.h"

class CLauncherButton {
 public:
  CLauncherButton() = default;
  ~CLauncherButton();
  CLauncherButton(const CLauncherButton&) = delete;
  CLauncherButton& operator=(const CLauncherButton&) = delete;

  // Reads "BUTN" `number` of the skin; false when the record is damaged.
  bool Load(HMODULE skin, int number, int language);

  int number = 0;  // 0: no such button
  HBITMAP mask = nullptr;  // monochrome: set bits mark the button's area
  RECT rect{};
  std::u16string caption;
  HFONT font = nullptr;
  POINT textAt{};  // left and baseline
  COLORREF textColour = 0;
  bool programButton = false;
  bool enabled = false;
  UINT overlayId = 0;
  UINT pressedId = 0;
  std::u16string programPattern;
};

class CLauncherSkin {
 public:
  explicit CLauncherSkin(HMODULE library);
  ~CLauncherSkin();
  CLauncherSkin(const CLauncherSkin&) = delete;
  CLauncherSkin& operator=(const CLauncherSkin&) = delete;

  // Reads the title, version, background and buttons; false when the skin
  // is damaged.
  bool Load(int language);

  void Draw(HDC dc) const;
  int HitTest(POINT point) const;
  void DrawPressed(HDC dc, int number) const;
  void Execute(int number) const;

  const std::u16string& Title() const { return m_title; }
  LauncherSkinVersion Version() const { return m_version; }
  const CLauncherButton& Button(int number) const { return m_buttons[number - 1]; }
  HMODULE Library() const { return m_library; }

 private:
  void DrawThroughMask(HDC dc, const CLauncherButton& button, UINT bitmapId) const;

  HMODULE m_library;
  std::u16string m_title;
  LauncherSkinVersion m_version;
  HBITMAP m_background = nullptr;
  CLauncherButton m_buttons[kLauncherSkinButtons];
};

// Null when the file cannot be opened as a library or is not a valid skin.
CLauncherSkin* LoadLauncherSkin(LPCWSTR path);
bool IsValidLauncherSkinFile(LPCWSTR path);
bool IsValidLauncherSkin(HMODULE library);
// 0 and 0 when the file cannot be loaded; 256 and 256 when it has no "VERS".
LauncherSkinVersion GetLauncherSkinVersion(LPCWSTR path);
std::u16string GetLauncherSkinTitle(HMODULE library, int language);
// Finds the first file of the Start menu folder, then of its Programs folder,
// that matches the pattern; starts it through the shell when asked.
bool FindSkinProgram(const std::u16string& pattern, bool start);
