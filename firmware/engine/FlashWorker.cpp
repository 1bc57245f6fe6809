#include "FlashWorker.h"

#include <memory>
#include <new>

#include "DriverKeys.h"
#include "FlashChip.h"
#include "FlashCodes.h"
#include "FlashSession.h"
#include "ImageSource.h"
#include "JacketReset.h"
#include "MuxSwitch.h"
#include "NamedObjects.h"
#include "PinGate.h"
#include "ProductSettings.h"
#include "SerialPort.h"
#include "win32/errors.h"
#include "win32/kernel.h"
#include "win32/messagebox.h"
#include "win32/strings.h"
#include "win32/input.h"
#include "win32/user.h"

namespace {

constexpr UINT kPreloaderLoadText = 1703;
constexpr UINT kFirmwareOpenText = 1704;
constexpr DWORD kStepPause = 1024;

void DefaultErrorBox(UINT stringId, DWORD error) {
  LPCWSTR text = stringId == kPreloaderLoadText ? u"Can't load the preloader from the file."
                                                : u"Can't open the firmware file.";
  WCHAR message[320];
  wsprintfW(message, u"%s\n\r(0x%x)", text, error);
  MessageBoxW(GetFocus(), message, u"Error.", MB_OK | MB_ICONERROR);
}

FlashErrorBox errorBox = DefaultErrorBox;

class Run {
 public:
  explicit Run(const FlashWorkerParams& p) : params_(p), session_(p.cancel) {}

  DWORD Go() {
    if (!LoadImages()) return DWORD(-1);
    if (!Flash()) {
      DWORD error = GetLastError();
      GiveBack();
      // A modem whose flash was erased and not written whole must not get the
      // multiplexer registered over it by the installer: the update still
      // owns the jacket until a run completes or the desktop cleans up.
      if (eraseBegun_) SetProductDword(kUpgradingFirmware, 1);
      Send(WM_FLASH_ERROR, 0, error);
      return DWORD(-1);
    }
    Send(WM_FLASH_STEP, STEP_COMPLETED, 0);
    return 0;
  }

 private:
  void Send(UINT message, WPARAM w, LPARAM l) { SendMessageW(params_.dialog, message, w, l); }

  bool LoadImages() {
    UINT failed = 0;
    if (!preloader_.Load(params_.preloader))
      failed = kPreloaderLoadText;
    else if (!firmware_.Open(params_.firmware))
      failed = kFirmwareOpenText;
    if (!failed) return true;
    DWORD error = GetLastError();
    errorBox(failed, error);
    Send(WM_FLASH_ERROR, 1, error);
    PostMessageW(params_.dialog, WM_COMMAND, IDCANCEL, 0);
    return false;
  }

  bool Flash() {
    WCHAR port[kPortNameChars];
    if (!FindModemPort(port, &multiplexed_)) {
      DWORD error = GetLastError();
      SetLastError(error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_ITEMS ? FLASH_E_NO_JACKET : error);
      return false;
    }
    Send(WM_FLASH_STEP, STEP_OPENING, 0);
    if (!CloseRunningSoftware(CLOSE_MAIN_PROGRAM | CLOSE_APPLET)) return Fail(FLASH_E_CANNOT_START);
    if (multiplexed_ && !TakeFromMultiplexer()) return false;
    if (!session_.OpenPort(port) || !session_.WaitCancel(kStepPause)) return false;
    Send(WM_FLASH_STEP, STEP_ENTERING, 0);
    if (!session_.EnterBootLoader() || !session_.WaitCancel(kStepPause)) return false;
    Send(WM_FLASH_STEP, STEP_PRELOADER, 0);
    DWORD size = 0;
    const BYTE* preloader = preloader_.GetData(&size, CMemoryImageSource::kAll);
    if (!preloader || !session_.SendPreloader(preloader, size) || !session_.WaitCancel(kStepPause)) return false;
    Send(WM_FLASH_STEP, STEP_CHECKING, 0);
    BYTE chip = 0;
    if (!session_.ReadAck(&chip)) return false;
    Send(WM_FLASH_INFO, INFO_CHIP_TYPE, chip);
    // The images are opaque, but a firmware the chip cannot hold, or a modem
    // without flash, is known before anything is erased.
    DWORD firmwareSize = 0;
    if (!firmware_.GetSize(&firmwareSize) || !FirmwareFitsChip(chip, firmwareSize)) return false;
    if (!session_.WaitCancel(kStepPause)) return false;
    Send(WM_FLASH_STEP, STEP_ERASING, 0);
    eraseBegun_ = true;
    if (!session_.Erase() || !session_.WaitCancel(kStepPause)) return false;
    Send(WM_FLASH_INFO, INFO_BLOCK_COUNT, firmwareSize / kBlockData + 1);
    Send(WM_FLASH_STEP, STEP_UPDATING, 0);
    for (DWORD block = 1;; ++block) {
      Send(WM_FLASH_STEP, STEP_UPDATING, block);
      DWORD count = 0;
      const BYTE* data = firmware_.GetData(&count, CFirmwareFileSource::kPiece);
      if (!data || !session_.WriteBlock(data, count) || !session_.WaitCancel(0)) return false;
      if (count < kBlockData) break;
    }
    Send(WM_FLASH_STEP, STEP_COMPLETING, 0);
    if (!session_.Finish()) return false;
    ResetJacket();
    session_.ClosePort();
    if (multiplexed_) SwitchBack();
    return true;
  }

  bool Fail(DWORD error) {
    SetLastError(error);
    return false;
  }

  bool TakeFromMultiplexer() {
    bool present = false;
    if (!IsPinDriverPresent(&present)) return false;
    Send(WM_FLASH_INFO, INFO_PIN_DRIVER, present ? 1 : 0);
    CSerialPort control, data;
    bool ok = control.OpenDevice(u"HDX1:") && data.OpenDevice(u"HDX2:") && SwitchMuxToFlashing(control.handle());
    if (!ok) {
      DWORD error = GetLastError();
      return Fail(error == ERROR_SUCCESS || error == ERROR_DEV_NOT_EXIST ? FLASH_E_CANNOT_START : error);
    }
    switched_ = true;
    return true;
  }

  void SwitchBack() {
    CSerialPort control;
    if (control.OpenDevice(u"HDX1:")) SwitchMuxBack(control.handle());
    switched_ = false;
  }

  // After a failure the modem is reset out of its boot ROM and the
  // multiplexer gets the port back, so the handheld's software keeps a modem
  // whenever its firmware is intact.
  void GiveBack() {
    session_.ClosePort();
    if (!switched_) return;
    DWORD error = GetLastError();
    ResetJacket();
    SwitchBack();
    SetLastError(error);
  }

  FlashWorkerParams params_;
  CFlashSession session_;
  CMemoryImageSource preloader_;
  CFirmwareFileSource firmware_;
  bool multiplexed_ = false;
  bool switched_ = false;
  bool eraseBegun_ = false;
};

}  // namespace

void SetFlashErrorBox(FlashErrorBox box) { errorBox = box ? box : DefaultErrorBox; }

DWORD FlashWorker(LPVOID parameter) {
  std::unique_ptr<FlashWorkerParams> owned(static_cast<FlashWorkerParams*>(parameter));
  const FlashWorkerParams params = *owned;
  owned.reset();
  return Run(params).Go();
}

BOOL StartFlashWorker(HWND dialog, LPCWSTR preloader, LPCWSTR firmware, HANDLE cancel, HANDLE* thread,
                      DWORD* threadId) {
  auto* params = new (std::nothrow) FlashWorkerParams;
  if (!params) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  params->dialog = dialog;
  lstrcpynW(params->preloader, preloader, kPortNameChars);
  lstrcpynW(params->firmware, firmware, kPortNameChars);
  params->cancel = cancel;
  *thread = CreateThread(nullptr, 0, FlashWorker, params, 0, threadId);
  if (!*thread) {
    DWORD error = GetLastError();
    delete params;
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
