// InitCommonControlsEx and what the common controls share.
#include "CommonControl.h"

namespace hdk::user::commctrl {

// SendMessageW returns after the parent has handled the message, so the caller's record can live
// on the stack and any answer written into it can be read back. Without a parent the result is 0,
// which the header's drag code takes as no refusal.
LRESULT sendNotify(HWND control, UINT code, NMHDR& record) {
  record.hwndFrom = control;
  record.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  record.code = code;
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, record.idFrom, reinterpret_cast<LPARAM>(&record));
}

int lineHeightOf(HWND control, HFONT font) {
  HDC dc = GetDC(control);
  // A null font means the control was given none, so the system font is measured instead.
  SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(control, dc);
  return metrics.tmHeight;
}

std::u16string windowText(HWND window) {
  // The length leaves out the terminator that GetWindowTextW writes, so a text of 5 gets a buffer
  // of 6 and is then cut back to 5.
  int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace hdk::user::commctrl

namespace {

void registerClass(LPCWSTR name, WNDPROC procedure) {
  WNDCLASSW info{};
  // Without CS_DBLCLKS no WM_LBUTTONDBLCLK arrives, and the header's divider double click depends
  // on it.
  info.style = CS_DBLCLKS;
  info.lpfnWndProc = procedure;
  info.cbWndExtra = sizeof(LONG_PTR);
  info.lpszClassName = name;
  RegisterClassW(&info);  // a second registration fails harmlessly
}

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
  using namespace hdk::user::commctrl;
  if (!controls || controls->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  DWORD flags = controls->dwICC;
  // The list view class brings the header class with it.
  if (flags & ICC_LISTVIEW_CLASSES) {
    registerClass(WC_LISTVIEWW, listViewProcedure);
    registerClass(WC_HEADERW, headerProcedure);
  }
  if (flags & ICC_BAR_CLASSES) registerClass(TRACKBAR_CLASSW, trackbarProcedure);
  if (flags & ICC_UPDOWN_CLASS) registerClass(UPDOWN_CLASSW, upDownProcedure);
  if (flags & ICC_PROGRESS_CLASS) registerClass(PROGRESS_CLASSW, progressProcedure);
  if (flags & ICC_DATE_CLASSES) registerClass(DATETIMEPICK_CLASSW, dateTimeProcedure);
  // Flags that match no class here still give TRUE; the result tells whether the structure was
  // accepted.
  return TRUE;
}

void InitCommonControls() {
  INITCOMMONCONTROLSEX all{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                                            ICC_PROGRESS_CLASS | ICC_DATE_CLASSES};
  InitCommonControlsEx(&all);
}
