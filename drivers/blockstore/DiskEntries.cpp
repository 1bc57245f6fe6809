#include "DiskEntries.h"

#include <cstring>
#include <memory>
#include <vector>

#include "BlockCache.h"
#include "FlashChips.h"
#include "PlatformIdentity.h"
#include "hdk/HardwareWindow.h"
#include "hdk/Text.h"
#include "win32/errors.h"
#include "win32/flashdisk.h"
#include "win32/hal.h"
#include "win32/registry.h"

using namespace blockstore;

namespace {

constexpr uint32_t kMemoryControllerWindow = 0xAA000000, kMemoryControllerSize = 52, kBusTimingRegister = 20;
constexpr uint32_t kOsTimerWindow = 0xA9000000, kOsTimerSize = 32;
constexpr DWORD kTesselDefaultSize = 0x00100000, kTesselDefaultWindow = 0xAE000000;
constexpr DWORD kFlashPowerStopping = 0x00050001, kFlashPowerStopped = 0x00050000;
constexpr char16_t kFolderName[] = u"Velmor DISK";

struct Driver {
  DWORD platformId = 0;
  FlashDisk* head = nullptr;
  CRITICAL_SECTION listLock, ioLock;
  bool attached = false;
  std::shared_ptr<hdk::HardwareWindow> memoryController, timer, flash;
  ChipInfo chip;
  bool cacheReady = false;
};

Driver driver;

class Section {
 public:
  explicit Section(CRITICAL_SECTION& s) : s_(s) { EnterCriticalSection(&s_); }
  ~Section() { LeaveCriticalSection(&s_); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

 private:
  CRITICAL_SECTION& s_;
};

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

void pause(DWORD ms) { Sleep(ms); }

FlashDisk* findDisk(DWORD_PTR record) {
  Section lock(driver.listLock);
  for (FlashDisk* d = driver.head; d; d = d->next)
    if (reinterpret_cast<DWORD_PTR>(d) == record) return d;
  return nullptr;
}

void unlink(FlashDisk* disk) {
  Section lock(driver.listLock);
  for (FlashDisk** at = &driver.head; *at; at = &(*at)->next) {
    if (*at == disk) {
      *at = disk->next;
      return;
    }
  }
}

DWORD stateError(DWORD state) { return state == kPoweredDown ? ERROR_NOT_READY : ERROR_GEN_FAILURE; }

// Slower bus timing for handhelds whose firmware predates 1.29.
void adjustBusTiming() {
  if (!driver.memoryController || CompareVersions(ProtectedVersion(), u"1.29") >= 0) return;
  for (uint32_t bits : {0x000000F8u, 0x0000E000u, 0x00000004u}) {
    uint32_t value = driver.memoryController->read32(kBusTimingRegister);
    driver.memoryController->write32(kBusTimingRegister, value | bits);
  }
}

bool setUpHardware(FlashDisk& disk) {
  if (!driver.memoryController) {
    driver.memoryController = hdk::MapHardwareWindow(kMemoryControllerWindow, kMemoryControllerSize);
    if (driver.platformId == kPlatformTessel) adjustBusTiming();
  }
  if (!driver.timer) driver.timer = hdk::MapHardwareWindow(kOsTimerWindow, kOsTimerSize);
  if (!driver.timer) return false;
  if (!driver.flash) driver.flash = hdk::MapHardwareWindow(disk.windowBase, disk.size);
  if (!driver.flash) return false;
  FlashBus bus{driver.flash.get(), driver.timer.get(), driver.platformId};
  if (driver.chip.type == kNoChip) {
    ChipInfo chip;
    if (!DetectIntel(bus, chip) && !DetectAmd(bus, chip)) {
      driver.flash.reset();
      return false;
    }
    driver.chip = chip;
  }
  // The disk must be whole erase blocks of the chips that are there, or the
  // last block would reach past the window.
  if (disk.size < driver.chip.blockSize || disk.size % driver.chip.blockSize != 0 ||
      disk.size > driver.chip.capacity)
    return false;
  if (!CacheSetUp(bus, driver.chip)) return false;
  driver.cacheReady = true;
  const bool fatBootSector = driver.flash->read16(510) == 0xAA55 && driver.flash->read16(54) == 0x4146;
  disk.writeEnabled = fatBootSector ? 0 : 1;
  return true;
}

void fillGeometry(FlashDisk& disk) {
  disk.info.di_bytes_per_sect = kSectorBytes;
  disk.info.di_cylinders = 16;
  disk.info.di_heads = 2;
  disk.info.di_sectors = disk.info.di_total_sectors / 32;
  disk.info.di_flags = DISK_INFO_FLAG_CHS_UNCERTAIN | DISK_INFO_FLAG_UNFORMATTED;
}

void stopWriteBack() {
  if (!driver.cacheReady) return;
  adjustBusTiming();
  DWORD in = kFlashPowerStopping, out = 0;
  KernelIoControl(IOCTL_HAL_FLASH_POWER, &in, sizeof in, &out, sizeof out, nullptr);
  pause(50);
  CacheStopWriteBack();
  driver.cacheReady = false;
  in = kFlashPowerStopped;
  KernelIoControl(IOCTL_HAL_FLASH_POWER, &in, sizeof in, &out, sizeof out, nullptr);
  pause(50);
}

BOOL getInformation(FlashDisk& disk, PBYTE in, DWORD inSize) {
  if (inSize < sizeof(DISK_INFO)) return fail(ERROR_INVALID_PARAMETER);
  DWORD format = 0;
  if (disk.hasContextPath && ReadDword(disk.contextPath, u"Format", format))
    DeleteValue(disk.contextPath, u"Format");
  DISK_INFO copy = disk.info;
  copy.di_flags |= DISK_INFO_FLAG_PAGEABLE;
  if (format) {
    copy.di_flags |= DISK_INFO_FLAG_UNFORMATTED;
    disk.writeEnabled = 1;
  } else {
    copy.di_flags &= ~DWORD(DISK_INFO_FLAG_UNFORMATTED);
  }
  std::memcpy(in, &copy, sizeof copy);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Only the geometry the cache can serve: 512-byte sectors, within the window.
BOOL setInformation(FlashDisk& disk, PBYTE in, DWORD inSize) {
  DISK_INFO info;
  if (inSize < sizeof info) return fail(ERROR_INVALID_PARAMETER);
  std::memcpy(&info, in, sizeof info);
  if (info.di_bytes_per_sect != kSectorBytes || info.di_total_sectors == 0 ||
      info.di_total_sectors > disk.size / kSectorBytes)
    return fail(ERROR_INVALID_PARAMETER);
  disk.info = info;
  return TRUE;
}

DWORD checkRequest(FlashDisk& disk, SG_REQ& request, DWORD inSize, std::vector<PUCHAR>& buffers) {
  if (request.sr_num_sg > MAX_SG_BUF) return ERROR_INVALID_PARAMETER;
  if (request.sr_num_sg == 0 || inSize < sgRequestSize(request.sr_num_sg)) return ERROR_INVALID_PARAMETER;
  const DWORD total = disk.info.di_total_sectors;
  if (request.sr_start > total || request.sr_num_sec > total - request.sr_start) return ERROR_SECTOR_NOT_FOUND;
  // The buffers must hold exactly the requested sectors: no more (sectors past
  // the request) and no fewer (requested sectors skipped or padded).
  uint64_t bytes = 0;
  for (DWORD i = 0; i < request.sr_num_sg; ++i) {
    const SG_BUF& b = request.sr_sglist[i];
    PUCHAR mapped = static_cast<PUCHAR>(MapCallerPtr(b.sb_buf, b.sb_len));
    if (!mapped && b.sb_len) return ERROR_INVALID_PARAMETER;
    buffers.push_back(mapped);
    bytes += b.sb_len;
  }
  if (bytes != uint64_t(request.sr_num_sec) * kSectorBytes) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

BOOL readOrWrite(FlashDisk& disk, DWORD code, PBYTE in, DWORD inSize) {
  if (inSize < sgRequestSize(0)) return fail(ERROR_INVALID_PARAMETER);
  auto& request = *reinterpret_cast<SG_REQ*>(in);
  request.sr_status = ERROR_IO_PENDING;
  std::vector<PUCHAR> buffers;
  DWORD status = checkRequest(disk, request, inSize, buffers);
  if (status == ERROR_SUCCESS) {
    EnterCriticalSection(&disk.lock);
    if (disk.state != kOpen) {
      status = stateError(disk.state);
    } else if (code == DISK_IOCTL_READ) {
      status = CacheRead(disk, request, buffers.data());
    } else {
      status = disk.writeEnabled ? CacheWrite(disk, request, buffers.data()) : DWORD(ERROR_WRITE_PROTECT);
    }
    LeaveCriticalSection(&disk.lock);
    if (status == ERROR_SUCCESS && disk.state != kOpen) status = stateError(disk.state);
  }
  request.sr_status = status;
  if (status == ERROR_SUCCESS) return TRUE;
  return fail(status);
}

BOOL getName(FlashDisk& disk, PBYTE out, DWORD outSize, PDWORD returned) {
  HKEY deviceKey = nullptr;
  HKEY driverKey = nullptr;
  if (disk.hasContextPath &&
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, disk.contextPath.c_str(), 0, KEY_READ, &driverKey) == ERROR_SUCCESS) {
    WCHAR path[256] = {};
    DWORD type = 0, size = sizeof path - sizeof(WCHAR);
    if (RegQueryValueExW(driverKey, u"Key", nullptr, &type, reinterpret_cast<BYTE*>(path), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &deviceKey);
    RegCloseKey(driverKey);
  }
  const DWORD folderBytes = sizeof kFolderName;
  if (driver.platformId == kPlatformTessel) {
    if (deviceKey)
      RegSetValueExW(deviceKey, u"Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(kFolderName), folderBytes);
  } else if (disk.hasContextPath && OemText().find(u"eDRO") != std::u16string::npos &&
             !hdk::equalsNoCase(disk.contextPath, u"Drivers\\Blockstore")) {
    WriteText(disk.contextPath, u"Folder", kFolderName);
  }
  if (!deviceKey) return fail(ERROR_FILE_NOT_FOUND);
  DWORD type = 0, size = outSize;
  LONG rc = RegQueryValueExW(deviceKey, u"Folder", nullptr, &type, out, &size);
  RegCloseKey(deviceKey);
  if (rc != ERROR_SUCCESS || size == 0) {
    if (returned) *returned = 0;
    return fail(rc != ERROR_SUCCESS ? DWORD(rc) : ERROR_FILE_NOT_FOUND);
  }
  if (returned) *returned = size;
  return TRUE;
}

}  // namespace

namespace blockstore {

void LibraryAttach() {
  if (driver.attached) return;
  // Both locks exist for the library's whole life, so no first record has to
  // set one up while another thread may test the list.
  InitializeCriticalSection(&driver.listLock);
  InitializeCriticalSection(&driver.ioLock);
  driver.attached = true;
}

void LibraryDetach() {
  if (!driver.attached) return;
  CacheCleanUp();
  driver.cacheReady = false;
  while (FlashDisk* d = driver.head) {
    driver.head = d->next;
    DeleteCriticalSection(&d->lock);
    delete d;
  }
  driver.memoryController.reset();
  driver.timer.reset();
  driver.flash.reset();
  driver.chip = ChipInfo{};
  driver.platformId = 0;
  DeleteCriticalSection(&driver.listLock);
  DeleteCriticalSection(&driver.ioLock);
  driver.attached = false;
}

}  // namespace blockstore

extern "C" {

DWORD_PTR DSK_Init(DWORD_PTR context) {
  driver.platformId = IdentifyPlatform();
  if (driver.platformId == 0) return 0;
  auto* disk = new FlashDisk;
  InitializeCriticalSection(&disk->lock);
  {
    Section lock(driver.listLock);
    disk->next = driver.head;
    driver.head = disk;
  }
  if (context) {
    disk->contextPath = reinterpret_cast<const char16_t*>(context);
    disk->hasContextPath = true;
  }
  const bool tessel = driver.platformId == kPlatformTessel;
  disk->size = tessel ? kTesselDefaultSize : 0;
  disk->windowBase = tessel ? kTesselDefaultWindow : 0;
  disk->disableInt = tessel ? 0 : 1;
  disk->onBoard = 0;
  if (disk->hasContextPath) {
    ReadDword(disk->contextPath, u"Size", disk->size);
    ReadDword(disk->contextPath, u"WindowBase", disk->windowBase);
    ReadDword(disk->contextPath, u"DisableInt", disk->disableInt);
    ReadDword(disk->contextPath, u"OnBoard", disk->onBoard);
  }
  {
    Section io(driver.ioLock);
    if (disk->size && disk->windowBase && setUpHardware(*disk)) {
      disk->info.di_total_sectors = disk->size / kSectorBytes;
      return reinterpret_cast<DWORD_PTR>(disk);
    }
  }
  unlink(disk);
  pause(50);
  DeleteCriticalSection(&disk->lock);
  delete disk;
  return 0;
}

BOOL DSK_Deinit(DWORD_PTR record) {
  // Under the I/O lock throughout: a control call in another thread either
  // finishes before the stop or finds the record gone.
  Section io(driver.ioLock);
  FlashDisk* disk = findDisk(record);
  if (!disk) return fail(ERROR_INVALID_HANDLE);
  stopWriteBack();
  DSK_Close(record);
  unlink(disk);
  DeleteCriticalSection(&disk->lock);
  delete disk;
  return TRUE;
}

DWORD_PTR DSK_Open(DWORD_PTR record, DWORD, DWORD) {
  FlashDisk* disk = findDisk(record);
  if (!disk) return 0;
  Section lock(disk->lock);
  // A record that never got its geometry gets it now, whatever state a
  // power-up left it in.
  if (disk->state == kInitialised || disk->info.di_bytes_per_sect == 0) {
    fillGeometry(*disk);
    if (disk->info.di_total_sectors == 0) {
      disk->state = kPoweredDown;
      SetLastError(ERROR_NOT_READY);
      return 0;
    }
    if (disk->state == kInitialised) disk->state = kReady;
  }
  if (disk->state != kReady && disk->state != kOpen) {
    SetLastError(stateError(disk->state));
    return 0;
  }
  disk->state = kOpen;
  ++disk->openCount;
  return record;
}

BOOL DSK_Close(DWORD_PTR record) {
  FlashDisk* disk = findDisk(record);
  if (!disk) return FALSE;
  Section lock(disk->lock);
  if (disk->state == kOpen && disk->openCount > 0 && --disk->openCount == 0) disk->state = kReady;
  return TRUE;
}

DWORD DSK_Read(DWORD_PTR, LPVOID, DWORD) { return 0; }
DWORD DSK_Write(DWORD_PTR, LPCVOID, DWORD) { return 0; }
DWORD DSK_Seek(DWORD_PTR, LONG, DWORD) { return 0; }

BOOL DSK_IOControl(DWORD_PTR record, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD returned) {
  Section io(driver.ioLock);
  FlashDisk* disk = findDisk(record);
  if (!disk) return fail(ERROR_INVALID_HANDLE);
  if (disk->state != kOpen) return fail(stateError(disk->state));
  if (code == 0) return fail(ERROR_NOT_SUPPORTED);
  if (code >= DISK_IOCTL_GETINFO && code <= DISK_IOCTL_SETINFO && !in) return fail(ERROR_INVALID_PARAMETER);
  switch (code) {
    case DISK_IOCTL_GETINFO: return getInformation(*disk, in, inSize);
    case DISK_IOCTL_READ:
    case DISK_IOCTL_WRITE: return readOrWrite(*disk, code, in, inSize);
    case DISK_IOCTL_INITIALIZED: {
      POST_INIT_BUF post;
      if (inSize < sizeof post.p_hDevice) return fail(ERROR_INVALID_PARAMETER);
      std::memcpy(&post.p_hDevice, in, sizeof post.p_hDevice);
      // The file system's own result is the platform's business.
      if (post.p_hDevice) LoadFSD(post.p_hDevice, u"fatfs.dll");
      return TRUE;
    }
    case DISK_IOCTL_SETINFO: return setInformation(*disk, in, inSize);
    case DISK_IOCTL_FORMAT_MEDIA: return TRUE;
    case DISK_IOCTL_GETNAME:
      if (!out) return fail(ERROR_INVALID_PARAMETER);
      return getName(*disk, out, outSize, returned);
    case IOCTL_DISK_PROTECT:
      CacheFlushAll();
      disk->writeEnabled = 0;
      return TRUE;
    case IOCTL_DISK_UNPROTECT: {
      DWORD guard = 0;
      if (!in || inSize != sizeof guard) return fail(ERROR_INVALID_PARAMETER);
      std::memcpy(&guard, in, sizeof guard);
      if (guard != DISK_UNPROTECT_GUARD) return fail(ERROR_INVALID_DATA);
      disk->writeEnabled = 1;
      return TRUE;
    }
    default: return fail(ERROR_NOT_SUPPORTED);
  }
}

// The power entries store words only; a record without open handles keeps
// the state it had, so a later open still fills its geometry.
void DSK_PowerDown(DWORD_PTR) {
  for (FlashDisk* d = driver.head; d; d = d->next) {
    if (d->state != kPoweredDown) d->stateBeforePowerDown = d->state;
    d->state = kPoweredDown;
  }
}

void DSK_PowerUp(DWORD_PTR) {
  for (FlashDisk* d = driver.head; d; d = d->next) {
    d->state = d->openCount > 0 ? DWORD(kOpen) : d->stateBeforePowerDown;
    d->writeEnabled = 0;
  }
}

}  // extern "C"
