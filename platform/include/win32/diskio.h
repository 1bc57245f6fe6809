// The platform's disk interface: the control codes a block driver serves to
// the file system, the disk information record and the scatter-gather
// request, as the handheld lays them out (pointers are pointer-wide here).
#pragma once

#include "win32/registry.h"
#include "win32/types.h"

using PUCHAR = UCHAR*;

// Request statuses of the disk interface beyond the general error codes.
#define ERROR_SECTOR_NOT_FOUND 27L
#define ERROR_READ_FAULT 30L

#define DISK_IOCTL_GETINFO 1
#define DISK_IOCTL_READ 2
#define DISK_IOCTL_WRITE 3
#define DISK_IOCTL_INITIALIZED 4
#define DISK_IOCTL_SETINFO 5
#define DISK_IOCTL_FORMAT_MEDIA 6
#define DISK_IOCTL_GETNAME 9

// Flags of the disk information record.
#define DISK_INFO_FLAG_MBR 0x00000001
#define DISK_INFO_FLAG_CHS_UNCERTAIN 0x00000002
#define DISK_INFO_FLAG_UNFORMATTED 0x00000004
#define DISK_INFO_FLAG_PAGEABLE 0x00000008

struct DISK_INFO {
  DWORD di_total_sectors;
  DWORD di_bytes_per_sect;
  DWORD di_cylinders;
  DWORD di_heads;
  DWORD di_sectors;
  DWORD di_flags;
};
static_assert(sizeof(DISK_INFO) == 24);

#define MAX_SG_BUF 8

struct SG_BUF {
  PUCHAR sb_buf;  // in the caller's process
  DWORD sb_len;
};

// A read or write of sr_num_sec sectors from sr_start into or out of the
// caller's sr_num_sg buffers; the driver stores its result in sr_status.
struct SG_REQ {
  DWORD sr_start;
  DWORD sr_num_sec;
  DWORD sr_num_sg;
  DWORD sr_status;
  void (*sr_callback)(SG_REQ*);  // not called by the platform's drivers
  SG_BUF sr_sglist[1];
};

// Bytes of a request with `buffers` buffer descriptors.
inline constexpr DWORD sgRequestSize(DWORD buffers) {
  return DWORD(sizeof(SG_REQ) - sizeof(SG_BUF) + buffers * sizeof(SG_BUF));
}

// DISK_IOCTL_INITIALIZED's record: the device the file system is to mount.
struct POST_INIT_BUF {
  HANDLE p_hDevice;
  HKEY p_hKey;
};

// A pointer that a caller passed inside a control call's buffer, usable by
// the driver: `pointer` itself when the call came from the driver's own
// process, else null (the platform does not map another process's memory).
LPVOID MapCallerPtr(LPVOID pointer, DWORD size);

// Asks the platform to mount the file system library `dll` on the disk
// device `device`; false with the last error when it cannot.
BOOL LoadFSD(HANDLE device, LPCWSTR dll);
