// Resource ids of the menu and command-bar tests.
#define IDM_CONTEXT 100
#define IDM_BROKEN 101
#define IDR_MENUBAR 200
#define IDR_TOOLBAR 300
#define IDB_TOOLBAR 300
#define IDD_ASK 400
#define IDC_AGREE 401
#define IDS_CALL 500

#define ID_DISPLAY 32805
#define ID_ADD 32806
#define ID_REMOVE 32813
#define ID_REMOVE_ALL 32814
#define ID_TOOLS 2106
#define ID_SETTINGS 2100
#define ID_INFO 2105
#define ID_CALL 2192
#define ID_PICK 2513
#define ID_TOGGLE 2501
