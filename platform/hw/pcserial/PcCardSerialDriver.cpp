// The stream-driver entries of the platform's PC Card serial driver. The
// device manager loads it from the card's "Drivers\PCMCIA\<PnpId>" key when
// the card is inserted; one open at a time, as a serial line has one owner.
#include "PcCardSerialPort.h"
#include "hdk/ModuleExports.h"
#include "win32/devices.h"
#include "win32/errors.h"

namespace {

hdk::hw::PcCardSerialPort* portOf(DWORD_PTR context) { return reinterpret_cast<hdk::hw::PcCardSerialPort*>(context); }

}  // namespace

extern "C" {

DWORD_PTR COM_Init(DWORD_PTR) { return reinterpret_cast<DWORD_PTR>(hdk::hw::PcCardSerialPort::create()); }

BOOL COM_Deinit(DWORD_PTR context) {
  delete portOf(context);
  return TRUE;
}

// A device whose Init has not finished has no context yet.
DWORD_PTR COM_Open(DWORD_PTR context, DWORD, DWORD) {
  if (!context) {
    SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
    return 0;
  }
  return portOf(context)->open() ? context : 0;
}

BOOL COM_Close(DWORD_PTR openContext) {
  portOf(openContext)->close();
  return TRUE;
}

DWORD COM_Read(DWORD_PTR openContext, LPVOID buffer, DWORD count) { return portOf(openContext)->read(buffer, count); }

DWORD COM_Write(DWORD_PTR openContext, LPCVOID buffer, DWORD count) {
  return portOf(openContext)->write(buffer, count);
}

DWORD COM_Seek(DWORD_PTR, LONG, DWORD) { return static_cast<DWORD>(-1); }

BOOL COM_IOControl(DWORD_PTR openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                   PDWORD actualOut) {
  return portOf(openContext)->ioControl(code, in, inSize, out, outSize, actualOut);
}

void COM_PowerUp(DWORD_PTR) {}
void COM_PowerDown(DWORD_PTR) {}

}  // extern "C"

HDK_EXPORT_TABLE(HDK_EXPORT("COM_Init", COM_Init), HDK_EXPORT("COM_Deinit", COM_Deinit),
                 HDK_EXPORT("COM_Open", COM_Open), HDK_EXPORT("COM_Close", COM_Close),
                 HDK_EXPORT("COM_Read", COM_Read), HDK_EXPORT("COM_Write", COM_Write),
                 HDK_EXPORT("COM_Seek", COM_Seek), HDK_EXPORT("COM_IOControl", COM_IOControl),
                 HDK_EXPORT("COM_PowerUp", COM_PowerUp), HDK_EXPORT("COM_PowerDown", COM_PowerDown));
