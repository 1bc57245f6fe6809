// A voice skin in memory: the skin library (a resource-only file opened as
// data), its two display lines and up to twenty buttons, drawn over its
// background with the pressed button's face or inverted shape, and the
// line-2 ticker fed from the display entry.
#pragma once

#include <memory>

#include "CImageBitmap.h"
#include "CTicker.h"
#include "DisplayEntry.h"
#include "Preferences.h"
#include "VoiceSkinFormat.h"
#include "afx/CString.h"
#include "afx/CWnd.h"
#include "afx/Gdi.h"

// The module handle of a skin file opened as data; freed with the holder.
class CSkinLibrary {
 public:
  explicit CSkinLibrary(LPCWSTR path);
  ~CSkinLibrary();
  CSkinLibrary(const CSkinLibrary&) = delete;
  CSkinLibrary& operator=(const CSkinLibrary&) = delete;
  HMODULE Handle() const { return m_module; }

 private:
  HMODULE m_module = nullptr;
};

class CVoiceSkin : public GSM::Preferences, public CTickerLineSource {
 public:
  CVoiceSkin();
  ~CVoiceSkin() override;
  CVoiceSkin(const CVoiceSkin&) = delete;
  CVoiceSkin& operator=(const CVoiceSkin&) = delete;

  // Opens, checks and reads a skin; false (and no skin) when the file is
  // missing, not a voice skin, or damaged.
  bool Load(CWnd* owner, LPCWSTR path);
  bool IsLoadedFrom(LPCWSTR path) const;
  bool IsOtherSkin(LPCWSTR path) const { return !IsLoadedFrom(path); }
  bool IsOpen() const { return m_library && m_library->Handle(); }
  void SetDisplayEntry(CDisplayEntry* entry);
  // Button number 1 to 20 under the point, or 0.
  int HitTest(POINT point) const;
  void Paint(HDC dc, const RECT& rect, int pressed);
  const CString& GetPath() const { return m_path; }
  CTicker* GetTicker() const { return m_ticker.get(); }

  void eventMainPreferencesChanged() override;
  void FillTicker(CTicker* ticker) override;

  static bool IsValidSkinLibrary(const CSkinLibrary& library);
  // The first word of "VERS" 1; 0 when absent or damaged.
  static int GetSkinVersion(const CSkinLibrary& library);
  static CString GetSkinDisplayName(const CSkinLibrary& library);
  static CString LoadSkinString(const CSkinLibrary& library, UINT id);
  // Null when the bitmap is missing; the caller deletes it.
  static HBITMAP LoadSkinBitmap(const CSkinLibrary& library, UINT id);
  static bool LoadBackground(const CSkinLibrary& library, HDC dc, CImageBitmap& background);

 private:
  struct Line {
    RECT box{};
    CFont font;
    COLORREF colour = 0;
  };

  bool ReadSkin(HDC dc);
  bool ReadLine(HDC dc, int number);
  bool ReadButton(int number);
  void DrawLine(HDC dc, const Line& line, const CString& text, bool shrink);
  void Close();

  CString m_path;
  std::unique_ptr<CImageBitmap> m_background;
  CDisplayEntry* m_pEntry = nullptr;
  std::unique_ptr<CTicker> m_ticker;
  CWnd* m_pOwner = nullptr;
  RECT m_tickerRect{};
  std::unique_ptr<CSkinLibrary> m_library;
  Line m_lines[kVoiceSkinLines];
  VoiceSkinButton m_buttons[kVoiceSkinButtons + 1];
  int m_version = 0;
};
