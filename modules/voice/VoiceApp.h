// The voice module's application object and what every window of the module
// shares: the redial number, the pending-command guards, the voice record and
// the operations the module entries run.
#pragma once

#include <cstdint>

#include "Call.h"
#include "MainPreferences.h"
#include "VoiceRecord.h"
#include "CLanguageModuleApp.h"

class CPhoneWindow;
class CIncomingCallDialog;

class CVoiceApp : public CLanguageModuleApp {
 public:
  CVoiceApp();
  BOOL InitInstance() override;

  CString m_redialNumber;
  void* m_pModuleRecord = nullptr;
  CIncomingCallDialog* m_pIncomingCall = nullptr;
  CPhoneWindow* m_pPhoneWindow = nullptr;
  bool m_busyHandling = false;
};

CVoiceApp& GetVoiceApp();

// The sequence number of the last command queued for one purpose; pending
// while the library still holds that command in its queue.
class PendingCommand {
 public:
  void Clear() { m_command = 0; }
  void Set(int32_t command) { m_command = command; }
  bool IsPending();

 private:
  int32_t m_command = 0;
};

PendingCommand& DialGuard();
PendingCommand& AnswerGuard();
// Call indices 1 to 7.
PendingCommand& HangUpGuard(int callIndex);
PendingCommand& VibrationGuard();

// The module-wide copy of the redial number.
CString& ModuleRedialNumber();
void SetRedialNumber(LPCWSTR number);

CVoicePreferences& VoicePreferences();
// Null before the module was initialised.
GSM::MainPreferences* MainPreferences();

void ShowPhoneWindow();
void ShowCallNotification(GSM::Call::Id id);
void CloseCallNotification(bool showPhone);
void LoadVoicePreferences();
void SaveVoicePreferences();
// "Emergency", "Voicemail" or a favourite's name for a number without a
// contact name; empty otherwise.
CString GetDisplayName(LPCWSTR number);
// A string of the module's resources.
CString LoadText(UINT id);
// The module's message box with the caption "Voice".
int VoiceMessageBox(HWND owner, LPCWSTR text, UINT type);

// Plays `file` (or a beep) at `volume` percent of the wave volume, then puts
// the volume back. Returns once the sound's volume no longer matters.
void PlaySoundAtVolume(int volume, LPCWSTR file, DWORD flags);
// The wave-out level of each channel for a volume in percent.
uint16_t VolumeLevel(int volume);
