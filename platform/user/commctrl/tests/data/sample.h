// Ids of the sample dialog.
#define IDC_STATIC (-1)
#define IDD_CALLS 200
#define IDC_CALL_LIST 201
#define IDC_NOTE 202
#define IDC_DIAL 203
#define IDC_DELETE 204
#define IDM_CALLS 210
#define IDR_CALLS_BAR 211
#define ID_TOOLS 212
#define IDS_DIAL 213
