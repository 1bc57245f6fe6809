// The named objects through which the programs keep to one instance and close
// each other: the running mutexes, the protector mutex and the close-software
// broadcast.
#pragma once

#include "win32/types.h"

// The main program's running mutex (close bit 1) and the control-panel
// applet's (close bit 2).
inline constexpr WCHAR kMainProgramMutex[] = u"hdkHalcyonDeckSoftware";
inline constexpr WCHAR kAppletMutex[] = u"hdkLinkpanelControlPanel";
inline constexpr WCHAR kProtectorMutex[] = u"hdkHalcyonDeckSoftwareProtector";
inline constexpr WCHAR kCloseSoftwareMessage[] = u"CloseHdxSoftware";

enum CloseBits : DWORD {
  CLOSE_MAIN_PROGRAM = 1,
  CLOSE_APPLET = 2,
};

// How long CloseRunningSoftware waits for each program to let go of its mutex.
inline constexpr DWORD kCloseWaitMs = 10000;
// How often, while it waits, it asks again.
inline constexpr DWORD kCloseRepeatMs = 500;

// The registered "CloseHdxSoftware" message (registered on the first call).
UINT GetCloseSoftwareMessage();
// Creates or opens the named mutex and waits up to `timeoutMs` to obtain it;
// true when it was obtained (also from a program that ended holding it). The
// mutex is let go again at once: obtaining it only shows that its owner is gone.
bool WaitForNamedMutex(LPCWSTR name, DWORD timeoutMs);
// Asks the programs named by `bits` to close (a broadcast of the close
// message with the bits) and waits for each one's running mutex in turn;
// true when every requested mutex was obtained. The request goes out again
// every kCloseRepeatMs of the wait: a program that has taken its mutex but
// not yet made its window would miss a single broadcast.
bool CloseRunningSoftware(DWORD bits);
// Creates the protector mutex, with `suffix` appended when one is given; the
// handle stays open until the process ends, so others can see it.
void CreateProtectorMutex(LPCWSTR suffix = nullptr);

// True when the multiplexer driver is among the active drivers.
bool IsMultiplexerDriverActive();
