// The platform's flash-write question: its dialog and controls.
#pragma once

#define IDD_FLASH_WRITE 100
#define IDC_FLASH_WRITE_CODE 1001
#define IDC_FLASH_WRITE_QUESTION 1002
