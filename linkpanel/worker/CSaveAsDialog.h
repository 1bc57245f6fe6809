// Asks for the name of a text file to write into the product's program
// folder: the handheld has no file-save dialog of its own, so the folder
// is fixed and only the name is asked. The program's resources hold the
// dialog (8300) and its two texts (8306, 8307).
#pragma once

#include <string>

#include "afx/CDialog.h"
#include "afx/afxwin.h"

inline constexpr UINT kSaveAsDialog = 8300;
inline constexpr UINT kSaveAsName = 8303;
inline constexpr UINT kSaveAsFolder = 8304;
inline constexpr UINT kSaveAsReplaceQuestion = 8306;
inline constexpr UINT kSaveAsInvalidName = 8307;

class CSaveAsDialog : public CDialog {
 public:
  explicit CSaveAsDialog(CWnd* parent);
  // The file to write; valid after OK.
  const std::u16string& GetPath() const { return path_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  std::u16string folder_;
  std::u16string path_;
};
