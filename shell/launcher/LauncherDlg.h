// The launcher window: the current skin full size, its buttons turned into
// the phone, the messages, the skin selection, the help and the programs of
// program buttons.
#pragma once

#include <memory>
#include <string>

#include "CModuleDialog.h"
#include "CTimedPopupDialog.h"
#include "LauncherSkin.h"

class CSkinSelectDlg;

// The notice that the sound is off: at the launcher's top left corner in
// its own size, placed before it is first shown.
class CVolumeNotice : public CTimedPopupDialog {
 public:
  CVolumeNotice() : CTimedPopupDialog(nullptr) {}
  BOOL OnInitDialog() override;
};

class CLauncherDlg : public CModuleDialog {
 public:
  explicit CLauncherDlg(void* moduleRecord);
  ~CLauncherDlg() override;

  // Shows the window (or the running skin selection) in front; the window
  // checks the volume when it comes up.
  void Open();

  const std::u16string& SkinPath() const { return m_skinPath; }
  CSkinSelectDlg* SkinDialog() const { return m_skinDialog; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ReadSkinPath();
  bool LoadSkin(const std::u16string& path);
  void Act(int button);
  void SelectSkin();
  void CheckVolume();
  void DrawPressed(bool pressed);

  void* m_moduleRecord;
  std::unique_ptr<CLauncherSkin> m_skin;
  int m_pressedButton = 0;
  bool m_pressedDrawn = false;
  std::u16string m_skinPath;
  CSkinSelectDlg* m_skinDialog = nullptr;
  CVolumeNotice m_volumeNotice;
};
