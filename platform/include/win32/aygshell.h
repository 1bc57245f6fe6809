// The Pocket PC shell: full-screen dialogs, the input panel (SIP) and its
// settings-change broadcast, activation bookkeeping, tap-and-hold.
#pragma once

#include "win32/input.h"
#include "win32/notify.h"
#include "win32/user.h"

// Input panel: the settings-change wParam every top-level window hears when
// the panel goes up or down, and the information about it.
#ifndef SPI_SETSIPINFO
#define SPI_SETSIPINFO 224u
#endif
#ifndef SPI_GETSIPINFO
#define SPI_GETSIPINFO 225u
#endif

#define SIPF_OFF 0x00000000u
#define SIPF_ON 0x00000001u
#define SIPF_DOCKED 0x00000002u
#define SIPF_LOCKED 0x00000004u

struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;  // the screen between the title bar and the panel or menu bar
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};

// SPI_GETSIPINFO fills `pvParam` (a SIPINFO whose cbSize is set);
// SPI_SETSIPINFO takes the SIPF_ON of one to raise or lower the panel.
BOOL SHSipInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

enum SIPSTATE { SIP_UP = 0, SIP_DOWN = 1, SIP_FORCEDOWN = 2, SIP_UNCHANGED = 3, SIP_INPUTDIALOG = 4 };
// The window's wish for the panel; it takes effect at once when the window
// belongs to the thread of the foreground window (a dialog may ask while it
// is set up), and is otherwise left alone. False for a window that does not
// exist.
BOOL SHSipPreference(HWND window, SIPSTATE state);

// Full-screen switches of the shell.
#define SHFS_SHOWTASKBAR 0x0001u
#define SHFS_HIDETASKBAR 0x0002u
#define SHFS_SHOWSIPBUTTON 0x0004u
#define SHFS_HIDESIPBUTTON 0x0008u
#define SHFS_SHOWSTARTICON 0x0010u
#define SHFS_HIDESTARTICON 0x0020u
BOOL SHFullScreen(HWND window, DWORD state);

// Dialog set-up.
#define SHIDIM_FLAGS 0x0001u
#define SHIDIF_DONEBUTTON 0x0001u            // OK in the title bar
#define SHIDIF_SIZEDLG 0x0002u               // the visible desktop (above the panel when it is up)
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004u     // the screen below the title bar and above the menu bar
#define SHIDIF_SIPDOWN 0x0008u
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010u   // the screen below the title bar, menu bar's room too

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;
BOOL SHInitDialog(PSHINITDLGINFO info);

// What a window keeps between activations: whether the panel was up.
struct SHACTIVATEINFO {
  DWORD cbSize;
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
};
using PSHACTIVATEINFO = SHACTIVATEINFO*;

#define SHA_INPUTDIALOG 0x00000001u

// WM_ACTIVATE: deactivation remembers the panel's state, activation puts it
// back. WM_SETTINGCHANGE for the panel: an active top-level window follows
// the visible desktop (its bottom edge moves above the panel).
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info, DWORD flags);
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info);

// Tap and hold: called on a pen-down, watches the stylus until it comes up,
// moves away or has been held for kTapAndHoldMs (twice as long with
// SHRG_LONGDELAY). Held: GN_CONTEXTMENU, and with SHRG_NOTIFYPARENT the
// window's parent hears WM_NOTIFY with an NMRGINFO first. Otherwise 0 and
// the pen's messages are left for the window.
#define SHRG_RETURNCMD 0x00000001u
#define SHRG_NOTIFYPARENT 0x00000002u
#define SHRG_LONGDELAY 0x00000008u
#define SHRG_NOANIMATION 0x00000010u
#define GN_CONTEXTMENU 1000u

struct SHRGINFO {
  DWORD cbSize;
  HWND hwndClient;
  POINT ptDown;  // client coordinates of hwndClient
  DWORD dwFlags;
};
using PSHRGINFO = SHRGINFO*;

struct NMRGINFO {
  NMHDR hdr;  // code GN_CONTEXTMENU
  POINT ptAction;  // screen coordinates
  DWORD dwItemSpec;
};
using PNMRGINFO = NMRGINFO*;

inline constexpr DWORD kTapAndHoldMs = 500;
// How far the stylus may wander while held, in pixels each way.
inline constexpr int kTapAndHoldSlack = 5;

DWORD SHRecognizeGesture(PSHRGINFO info);

// Two shell calls bound by ordinal whose role is not settled for this
// system; they do nothing and answer TRUE.
BOOL SHOrdinal69(HWND window, DWORD value);
BOOL SHOrdinal88(HWND window, DWORD value);
