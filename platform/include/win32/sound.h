// Sounds: PlaySoundW, MessageBeep and the wave volume. The handheld has no
// speaker here: every sound is written to the handheld's log of played sounds
// (hdk/SoundLog.h) with the volume in force, and a synchronous sound takes its
// length on the layer's clock.
#pragma once

#include "win32/messagebox.h"
#include "win32/modules.h"

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;
using MMRESULT = UINT;

#define SND_SYNC 0x00000000u
#define SND_ASYNC 0x00000001u
#define SND_NODEFAULT 0x00000002u
#define SND_MEMORY 0x00000004u
#define SND_LOOP 0x00000008u
#define SND_NOSTOP 0x00000010u
#define SND_PURGE 0x00000040u
#define SND_NOWAIT 0x00002000u
#define SND_ALIAS 0x00010000u
#define SND_FILENAME 0x00020000u
#define SND_RESOURCE 0x00040004u

#define MMSYSERR_NOERROR 0u
#define MMSYSERR_INVALHANDLE 5u
#define MMSYSERR_INVALPARAM 11u

// A null sound stops the sound playing. Names without SND_ALIAS, SND_MEMORY or
// SND_RESOURCE are files (CE paths; a bare name is looked for in \Windows);
// SND_RESOURCE takes a "WAVE" resource of `module`. A sound that cannot be
// found or is not a RIFF WAVE gives FALSE and, without SND_NODEFAULT, the
// default beep.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
BOOL sndPlaySoundW(LPCWSTR sound, UINT flags);
BOOL MessageBeep(UINT type);

// The handheld's one wave volume: low word left, high word right. A null
// device handle means the handheld's output.
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
