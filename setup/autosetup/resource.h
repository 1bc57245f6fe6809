// Resource ids of Autosetup.exe and its language file.
#pragma once

#include "../lib/SetupStrings.h"

#define IDD_INSTALL 101
#define IDC_PROGRESS 1000
#define IDC_PLEASE_WAIT 1001
