// Resource ids of the launcher module.
#pragma once

#define IDS_INVALID_SKIN 3150
#define IDS_ERROR_SMS 3155
#define IDS_ERROR_VOICE 3156
#define IDS_ON_JACKET 3167
#define IDS_ON_HANDHELD 3168

#define IDD_LAUNCHER 3150
#define IDD_SKIN_SELECT 3200
#define IDD_VOLUME_NOTICE 3350
#define IDI_SOUND_OFF 3351

#define IDB_SKIN_ICON 3100

#define IDC_SKIN_LIST 3201
#define IDC_SKIN_HEADER 3352
#define IDC_VOLUME_TEXT 3353

// Posted to the launcher when it comes up: check the wave volume.
#define IDM_VOLUME_CHECK 255
