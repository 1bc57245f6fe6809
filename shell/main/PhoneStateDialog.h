// The common ground of the host's dialogs: a full-screen child dialog that
// fills the host's client area, shows the banner picture under its caption
// and subclasses its keys.
#pragma once

#include <memory>
#include <vector>

#include "CFullScreenDialog.h"
#include "CPictureStatic.h"
#include "ImageButton.h"
#include "afx/Gdi.h"

class CPhoneStateWnd;

class CPhoneStateDialog : public CFullScreenDialog {
 public:
  // `captionId`: the static that carries the banner and its caption.
  CPhoneStateDialog(UINT templateId, UINT captionId, CPhoneStateWnd* host);
  ~CPhoneStateDialog() override;

  // Creates the dialog on the host, filling its client area.
  bool CreateOnHost();
  CPhoneStateWnd* Host() const { return m_host; }

 protected:
  // Subclasses control `id` with a key of its own.
  CImageButton* AttachKey(UINT id, std::unique_ptr<CImageButton> key);
  CImageButton* Key(UINT id) const;
  void SetItemText(UINT id, UINT stringId);
  // Gives control `id` a font made from its own: height (0 keeps it),
  // weight and quality (0 keeps each).
  void DeriveItemFont(UINT id, CFont& font, LONG height, LONG weight, BYTE quality);
  // Places the buttons right to left in the order given, each sized to its
  // caption: the first keeps its right edge.
  void ArrangeKeysRightToLeft(UINT first, UINT second);
  BOOL OnInitDialog() override;
  // Modeless: OK and Cancel keys must not end the dialog on their own.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  UINT m_templateId;
  UINT m_captionId;
  CPhoneStateWnd* m_host;
  CPictureStatic m_banner;
  std::vector<std::unique_ptr<CImageButton>> m_keys;
};
