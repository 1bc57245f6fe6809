// Device-change notifications (WM_DEVICECHANGE) and their structures. The
// platform copies the structure into every receiving process.
#pragma once

#include "win32/types.h"

#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEQUERYREMOVE 0x8001
#define DBT_DEVICEQUERYREMOVEFAILED 0x8002
#define DBT_DEVICEREMOVEPENDING 0x8003
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#define DBT_DEVICETYPESPECIFIC 0x8005
#define DBT_CUSTOMEVENT 0x8006

#define DBT_DEVTYP_OEM 0
#define DBT_DEVTYP_VOLUME 2
#define DBT_DEVTYP_PORT 3

struct DEV_BROADCAST_HDR {
  DWORD dbch_size;  // of the whole structure, name included
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};
using PDEV_BROADCAST_HDR = DEV_BROADCAST_HDR*;

struct DEV_BROADCAST_PORT_W {
  DWORD dbcp_size;
  DWORD dbcp_devicetype;
  DWORD dbcp_reserved;
  WCHAR dbcp_name[1];  // zero-terminated, as long as dbcp_size allows
};
using PDEV_BROADCAST_PORT_W = DEV_BROADCAST_PORT_W*;
