#include "AtCommandsCPBRTest.h"

#include "AtStream.h"
#include "DecimalField.h"
#include "DeviceImpl.h"
#include "DeviceStatus.h"
#include "PhoneBookCodes.h"
#include "SimFolders.h"
#include "SimStorageSelection.h"

namespace AtCommands {
namespace {
constexpr int kDeviceStopping = 11;
}  // namespace

CPBRTest::CPBRTest() : Command(PhoneBookCodes::kQuerySimCapabilities, cNormalQueue, cDiscardWhenSilent) {}

void CPBRTest::execute(AtStream& stream) {
  if (!selectSimStorage(stream)) {
    result_ = stream.getResult();
    return;
  }
  runQuery(stream, "+CPBR=?", "+CPBR:", 0);
  result_ = stream.getResult();
}

// +CPBR: (first-last),numberLength,textLength
void CPBRTest::parseLine(AtStream& stream) {
  stream.expectChar('(');
  DecimalField(first, -1).read(stream);
  if (stream.tryChar('-')) {
    DecimalField(last, -1).read(stream);
  } else {
    last = first;
  }
  stream.expectChar(')');
  if (stream.tryChar(',')) {
    DecimalField(numberLength, numberLength).read(stream);
    if (stream.tryChar(',')) DecimalField(textLength, textLength).read(stream);
  }
}

void CPBRTest::complete() {
  if (result_.isOk()) {
    simFolderImpl().setUp(first, last, numberLength, textLength);
    simFolderForOutlookImpl().setUp(first, last, numberLength, textLength);
  } else {
    simFolderImpl().setState(SimFolderImpl::cUnusable);
    // While the device is being stopped (status 11) the failure is no news.
    if (getDeviceStatus() != kDeviceStopping) {
      if (DeviceImpl* device = DeviceImpl::get()) device->failDevice(result_);
    }
  }
  delete this;
}

}  // namespace AtCommands
