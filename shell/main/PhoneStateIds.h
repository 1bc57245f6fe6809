// Resource ids of the main program: texts, dialog templates, controls and
// pictures of the phone-state screens.
#pragma once

// Numbers that tie the code to the resources. Some are repeated as plain literals elsewhere:
// StartupStatusViewFor() returns 6006, 6007 and 6016 to 6019 as text ids, and ShellApp.cpp loads
// 6001, so a renumbering has to be carried over there. An id needs to be unique only among
// resources of its kind, or among the controls of one dialog.
#define IDS_PIN_MISMATCH 6000
// The program's own icon (an icon resource of the same number as the text).
#define IDI_PROGRAM 6000
#define IDS_SHUTTING_DOWN 6001
#define IDS_SCREEN_TITLE 6003
#define IDS_SIM_PIN 6004
#define IDS_SIM_PUK 6005
#define IDS_STARTING_UP 6006
#define IDS_INSERT_SIM 6007
#define IDS_DROP 6008
#define IDS_CANCEL 6009
#define IDS_TAP_CALL 6010
#define IDS_EMERGENCY_CALL 6013
#define IDS_EMERGENCY_BUSY 6014
#define IDS_EMERGENCY_DROPPED 6015
#define IDS_VERIFYING 6016
#define IDS_RESTARTING 6017
#define IDS_WAKING_UP 6018
#define IDS_SEARCHING 6019
#define IDS_CHANNEL 6020

#define IDD_PIN 102
#define IDD_STARTUP_STATUS 103
#define IDD_EMERGENCY 104
#define IDD_CELL_BROADCAST 6106

#define IDP_BANNER 6002
#define IDI_DELETE 6104
#define IDI_DELETE_PRESSED 6102
#define IDI_CANCEL 6103
#define IDI_CANCEL_PRESSED 6101

// Controls.
#define IDC_KEY_1 1001
#define IDC_KEY_2 1002
#define IDC_PIN 1003
#define IDC_NEW_PIN 1004
#define IDC_CONFIRM_PIN 1005
#define IDC_KEY_3 1006
#define IDC_KEY_DEL 1007
// Shares 1007 with IDC_KEY_DEL, which works because the PIN dialog uses the one and the emergency
// page the other.
#define IDC_STATUS_TEXT 1007
#define IDC_KEY_4 1008
#define IDC_KEY_5 1009
#define IDC_KEY_6 1010
#define IDC_KEY_OK 1011
#define IDC_KEY_7 1012
#define IDC_KEY_8 1013
#define IDC_KEY_9 1014
#define IDC_KEY_CANCEL 1015
#define IDC_KEY_STAR 1016
#define IDC_KEY_0 1019
#define IDC_KEY_HASH 1020
#define IDC_KEY_SOS 1021
// 6102 to 6104 are icon ids too; controls and icons are looked up separately.
#define IDC_PIN_TITLE 6102
#define IDC_NEW_PIN_LABEL 6103
#define IDC_CONFIRM_LABEL 6104
#define IDC_CALL 6107
#define IDC_PIN_CAPTION 6108
#define IDC_STATUS_CAPTION 6109
#define IDC_EMERGENCY_CAPTION 6110
#define IDC_CB_CHANNEL 6111
#define IDC_CB_DATE 6112
#define IDC_CB_TEXT 6113
