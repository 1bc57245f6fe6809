/*
 * Resource numbers by which the code finds the dialog and picture.
 */
#pragma once
#define IDD_ABOUT 129
#define IDC_ABOUT_PICTURE 1001
#define IDP_ABOUT 7000
