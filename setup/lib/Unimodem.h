// The platform's modem (Unimodem) settings: the installer's changes, with a
// backup of the platform's own settings that the uninstaller puts back.
#pragma once

inline constexpr char16_t kUnimodemKey[] = u"Drivers\\Unimodem";
// The backup: a subkey of the product key.
inline constexpr char16_t kUnimodemBackupKey[] = u"Software\\Halcyon Deck for GSM/GPRS Networks\\UnimodemBackup";

// Restores the backup over the settings when there is one, else takes it;
// then empties "Init", sets "Settings" "Reset" to "AT<cr>" and deletes
// "CallSetupFailTimeout". False when a step failed (last error set).
bool SetupUnimodem();
// Copies the backup back over the settings; with `deleteBackup`, deletes the
// backup (and the product key once it is empty), but only after a restore
// that succeeded: a failed restore keeps the only copy of the settings.
bool RestoreUnimodem(bool deleteBackup);
