// Editing a row's label in place: an edit control over the label, Enter
// keeps the text (when the owner agrees), Escape throws it away, and so
// does nothing else than losing the focus, which keeps it.
#include "ListView.h"

namespace hdk::user::commctrl {
namespace {

// Lays an edit control over a row's label and routes its messages through editorProcedure, which
// picks out Enter and Escape and leaves the rest to the control's own procedure. beginLabelEdit
// asks the owner, creates the editor and records it in ListViewState; endLabelEdit clears that
// record, asks the owner about the text and destroys the window. Both call the owner midway, so
// the row is checked or followed across those calls.
constexpr UINT_PTR kEditorId = 1;

ListViewState* listStateOf(HWND editor) {
  return controls::stateOf<ListViewState>(GetParent(editor));
}

LRESULT editorProcedure(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = GetParent(editor);
  ListViewState* s = listStateOf(editor);
  if (!s || !s->editorProcedure) return DefWindowProcW(editor, message, wParam, lParam);
  WNDPROC original = s->editorProcedure;
  switch (message) {
    case WM_GETDLGCODE:
      // Claims Enter, Escape and the arrows, which a dialog would otherwise use for its buttons
      // and for moving the focus.
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // This destroys the editor, so the message must not go on to the original procedure.
        endLabelEdit(list, *s, wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == u'\r' || wParam == 0x1B) return 0;  // handled as keys
      break;
    default:
      break;
  }
  return CallWindowProcW(original, editor, message, wParam, lParam);
}

}  // namespace

HWND beginLabelEdit(HWND list, ListViewState& s, int row) {
  if (!s.model.validRow(row)) return nullptr;
  if (s.editing >= 0) endLabelEdit(list, s, false);
  SetFocus(list);
  NMLVDISPINFOW info{};
  std::u16string text = s.model.text(row, 0);
  info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  info.item.iItem = row;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  info.item.lParam = s.model.row(row)->data;
  info.item.state = s.model.row(row)->state;
  if (sendNotify(list, LVN_BEGINLABELEDITW, info)) return nullptr;  // the owner refused
  // The owner may have removed rows while answering, and the label is read again below for the
  // same reason.
  if (!s.model.validRow(row)) return nullptr;
  RECT label = rowPart(list, s, row, LVIR_LABEL);
  HWND editor = CreateWindowExW(0, u"Edit", s.model.text(row, 0).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left, label.top,
                                label.right - label.left, label.bottom - label.top, list,
                                reinterpret_cast<HMENU>(kEditorId), nullptr, nullptr);
  if (!editor) return nullptr;
  SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
  s.editor = editor;
  // The record is complete before the editor takes the focus, so a later focus loss is recognised
  // in the list's WM_COMMAND.
  s.editing = row;
  s.endingEdit = false;
  s.editorProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(editor, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&editorProcedure)));
  SetFocus(editor);
  SendMessageW(editor, EM_SETSEL, 0, -1);
  return editor;
}

void endLabelEdit(HWND list, ListViewState& s, bool cancelled) {
  if (!s.editor || s.endingEdit) return;
  // The editor is let go first: the owner's answer may start another edit,
  // insert rows or delete the edited one.
  s.endingEdit = true;
  HWND editor = s.editor;
  s.endingRow = s.editing;
  std::u16string text = windowText(editor);
  // The control gets its own procedure back while that is still known, so that it handles its own
  // destruction.
  SetWindowLongPtrW(editor, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(s.editorProcedure));
  s.editor = nullptr;
  s.editing = -1;
  s.editorProcedure = nullptr;
  s.endingEdit = false;
  NMLVDISPINFOW info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = s.endingRow;
  info.item.pszText = cancelled ? nullptr : text.data();
  info.item.cchTextMax = cancelled ? 0 : static_cast<int>(text.size()) + 1;
  if (const ListRow* r = s.model.row(s.endingRow)) info.item.lParam = r->data;
  bool keep = sendNotify(list, LVN_ENDLABELEDITW, info) != 0;
  // endingRow has followed inserts and deletions made by the owner, and is -1 if the row is gone;
  // the text is then dropped.
  if (!cancelled && keep && s.endingRow >= 0) s.model.setText(s.endingRow, 0, text);
  s.endingRow = -1;
  // If the edit ended because the focus went elsewhere, the list must not take it back.
  bool hadFocus = GetFocus() == editor;
  DestroyWindow(editor);
  if (hadFocus) SetFocus(list);
  InvalidateRect(list, nullptr, TRUE);
}

}  // namespace hdk::user::commctrl
