// Ids of the sample dialog.
#define IDC_STATIC (-1)
#define IDD_CALLS 200
#define IDC_CALL_LIST 201
#define IDC_NOTE 202
#define IDC_DIAL 203
#define IDC_DELETE 204
