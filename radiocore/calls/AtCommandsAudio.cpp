#include "AtCommandsAudio.h"

#include "AtStream.h"
#include "CallCodes.h"
#include "PhoneImpl.h"

namespace AtCommands {
namespace {
constexpr int kAudioTimeoutSeconds = 1;
}  // namespace

CLVL::CLVL(int volume) : Command(CallCodes::kCannotSetSpeakerVolume, cPriorityQueue, cDiscardWhenSilent), volume_(volume) {}

void CLVL::execute(AtStream& stream) {
  stream.writeText("AT+CLVL=").writeInt(volume_).applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.setTimeout(kAudioTimeoutSeconds).finishResponse(AtStream::cAwaitFinalResult);
}

void CLVL::complete() {
  if (result_.isOk()) PhoneImpl::instance().speakerVolumeChanged(volume_);
  delete this;
}

CMUT::CMUT(bool on) : Command(0, cPriorityQueue, cDiscardWhenSilent), on_(on) {}

void CMUT::execute(AtStream& stream) {
  stream.writeText(on_ ? "AT+CMUT=1" : "AT+CMUT=0").applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.setTimeout(kAudioTimeoutSeconds).finishResponse(AtStream::cAwaitFinalResult);
}

void CMUT::complete() {
  if (result_.isOk()) PhoneImpl::instance().muteChanged(on_);
  delete this;
}

VTS::VTS(WCHAR tone) : Command(CallCodes::kCannotGenerateDtmf, cPriorityQueue, cDiscardWhenSilent), tone_(tone) {}

void VTS::execute(AtStream& stream) {
  stream.writeText("AT+VTS=\"").writeChar(static_cast<char>(tone_ & 0xFF)).writeText("\"");
  stream.applyManipulator(AtStream::cEndLine);
  if (!stream.getResult().isOk()) return;
  stream.finishResponse(AtStream::cAwaitFinalResult);
}

}  // namespace AtCommands
