// Resource and command ids of the SIM toolkit dialog; a language file
// carries the same ids.
#pragma once

#define IDD_SIM_TOOLKIT 2149
#define IDM_TOOLKIT_BAR 2150

// Controls.
#define IDC_TOOLKIT_HIDDEN_INPUT 2117
#define IDC_TOOLKIT_TEXT 2612
#define IDC_TOOLKIT_TITLE 2114
#define IDC_TOOLKIT_ITEMS 2115

// The answer buttons of the menu bar.
#define ID_TOOLKIT_OK 2173
#define ID_TOOLKIT_BACK 2170
#define ID_TOOLKIT_HELP 2180
#define ID_TOOLKIT_YES 2174
#define ID_TOOLKIT_NO 2177
#define ID_TOOLKIT_ACCEPT 2759
#define ID_TOOLKIT_REJECT 2185

// Strings.
#define IDS_TOOLKIT_OK 2169
#define IDS_TOOLKIT_BACK 2172
#define IDS_TOOLKIT_HELP 2182
#define IDS_TOOLKIT_YES 2176
#define IDS_TOOLKIT_NO 2179
#define IDS_TOOLKIT_ACCEPT 2184
#define IDS_TOOLKIT_REJECT 2187
#define IDS_TOOLKIT_TOO_SHORT 2413
#define IDS_TOOLKIT_TOO_LONG 2414

// Help on the selected menu item.
#define WM_TOOLKIT_ITEM_HELP 1000
