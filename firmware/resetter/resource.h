#pragma once

#define IDC_STATIC (-1)
#define IDD_RESETTER 102
#define IDC_SET_AND_RESET 1001
#define IDC_EUROPE 1002
#define IDC_US 1003
#define IDC_STATUS 1004
