// What the main program makes sure of before anything starts: leftovers of a
// driver update and of old modem entries gone, the GSM library's file on the
// jacket disk.
#pragma once

// Deletes the multiplexer driver's language file that an update set aside
// (\Windows\__ChanmuxLang.dllOld__); a missing file is no error.
void DeleteSetAsideLanguageFile();
// Removes the old "Pellam" modem entry. An own modem entry without its
// "DeviceType" is deleted and the handheld rebooted; true when that happened.
bool CleanUpModemEntries();
// Waits up to 10 s (in 200 ms steps) for the GSM library's file on the jacket
// disk. When it does not come, the jacket counts as not installed: the
// platform's record of it and the copied uninstaller are deleted, and false
// is returned.
bool WaitForGsmLibraryFile();
// Reboots through the handheld maker's library; nothing happens when the
// library or its entry is missing.
void RebootHandheld();
