#include "AtCommandsSTGC.h"

#include <new>

#include "AtCommandsSTCR.h"
#include "AtCommandsSTTONE.h"
#include "AtResponse.h"
#include "AtStream.h"
#include "DecimalField.h"
#include "HexBytesField.h"
#include "QuotedString.h"
#include "ResultCodes.h"
#include "SimToolkitImpl.h"
#include "win32/messagebox.h"
#include "win32/sound.h"

namespace AtCommands {
namespace {

constexpr UINT kCallQuestionText = 4522;

int readInt(AtStream& stream, int defaultValue) {
  int value = defaultValue;
  DecimalField(value, defaultValue).read(stream);
  return value;
}

// A comma and a decimal field with its default; the default when no comma follows.
int nextInt(AtStream& stream, int defaultValue) {
  if (!stream.tryChar(',')) return defaultValue;
  return readInt(stream, defaultValue);
}

// Reads up to the prefix of the next response line; false at the final result.
bool nextLine(AtStream& stream) {
  AtResponse response("+STGC:", false);
  stream.expect(response);
  return response.prefixMatcher().isMatched();
}

}  // namespace

STGC::STGC(int type) : Command(0, cNormalQueue, cDiscardWhenSilent), type_(type) {}

void STGC::execute(AtStream& stream) {
  BYTE type = static_cast<BYTE>(type_);
  stream.writeText("AT+CMGF=1;+STGC=");
  HexBytesField(&type, 1, nullptr).write(stream, 1);
  stream.applyManipulator(AtStream::cEndLine);
  readResponse(stream);
}

void STGC::readResponse(AtStream& stream) {
  record_.reset(new (std::nothrow) SimToolkitCommand());
  if (!record_) {
    stream.finishResponse(AtStream::cAwaitFinalResult);
    result_(ResultCodes::kNotEnoughMemory, GSM::Result::cStringId);
    return;
  }
  SimToolkitCommand& r = *record_;
  if (nextLine(stream)) {
    // The menus read their item lines after the first one.
    bool lineOpen = true;
    BYTE reported = 0;
    int count = 0;
    HexBytesField(&reported, 1, &count).read(stream);
    r.type = count == 0 ? 0xFF : reported;
    switch (type_) {
      case kSetUpEventList:
        if (stream.tryChar(',')) HexBytesField(events_, kMaxEvents, &eventCount_).read(stream);
        break;
      case kSetUpCall:
        r.kind = SimToolkitCommand::cKindDisplay;
        if (stream.tryChar(',')) QuotedString(r.text, true).read(stream);
        if (r.text.getLength() > 0) {
          r.answers = SimToolkitAnswers::kAcceptReject;
        } else {
          r.text.loadString(kCallQuestionText);
          r.answers = SimToolkitAnswers::kCallQuestion;
        }
        break;
      case kPlayTone: {
        r.kind = SimToolkitCommand::cKindDisplay;
        int tone = 10;
        int duration = 1000;
        if (stream.tryChar(',')) {
          QuotedString(r.text, true).read(stream);
          tone = nextInt(stream, 10);
          duration = nextInt(stream, 1000);
        }
        r.answerOutstanding = true;
        playTone(tone, duration);
        break;
      }
      case kDisplayText:
        r.kind = SimToolkitCommand::cKindDisplay;
        stream.expectChar(',');
        readInt(stream, 0);  // data coding
        stream.expectChar(',');
        QuotedString(r.text, true).read(stream);
        r.priority = nextInt(stream, 0);
        r.clearFlag = nextInt(stream, 1) != 0;
        r.answers = r.clearFlag ? SimToolkitAnswers::kOkBack : SimToolkitAnswers::kOk;
        break;
      case kGetInkey: {
        r.kind = SimToolkitCommand::cKindDisplay;
        stream.expectChar(',');
        readInt(stream, 0);  // data coding
        stream.expectChar(',');
        QuotedString(r.text, true).read(stream);
        const int format = nextInt(stream, 2);
        const bool help = nextInt(stream, 0) != 0;
        r.answers = help ? SimToolkitAnswers::kBackHelp : SimToolkitAnswers::kBack;
        if (format == 0) r.inputMode = 1;
        if (format == 1) r.inputMode = 4;
        if (format == 2) r.inputMode = 6;
        if (format == 3) r.answers = help ? SimToolkitAnswers::kYesNoHelp : SimToolkitAnswers::kYesNo;
        break;
      }
      case kGetInput: {
        r.kind = SimToolkitCommand::cKindInput;
        stream.expectChar(',');
        readInt(stream, 0);  // data coding
        stream.expectChar(',');
        QuotedString(r.text, true).read(stream);
        r.inputMode = nextInt(stream, 6);
        r.hiddenInput = nextInt(stream, 1) == 0;
        const bool help = nextInt(stream, 0) != 0;
        r.minLength = nextInt(stream, 0);
        r.maxLength = nextInt(stream, 255);
        r.answers = help ? SimToolkitAnswers::kOkBackHelp : SimToolkitAnswers::kOkBack;
        if (stream.tryChar(',')) {
          readInt(stream, 0);  // data coding
          stream.expectChar(',');
          QuotedString(r.defaultText, true).read(stream);
        }
        break;
      }
      case kSelectItem: {
        r.kind = SimToolkitCommand::cKindMenu;
        r.answers = SimToolkitAnswers::kBack;
        stream.expectChar(',');
        const int count = readInt(stream, 0);
        nextInt(stream, 0);  // not used
        const bool help = nextInt(stream, 0) != 0;
        stream.expectChar(',');
        QuotedString(r.menu.title, true).read(stream);
        r.menu.help = help;
        if (stream.getLatchLevel() == AtStream::cLatchNone) {
          stream.finishResponse(AtStream::cSkipLine);
          lineOpen = false;
          readItems(stream, count);
        }
        if (help) r.answers = SimToolkitAnswers::kBackHelp;
        break;
      }
      case kSetUpMenu: {
        r.kind = SimToolkitCommand::cKindMenu;
        r.answers = SimToolkitAnswers::kBack;
        stream.expectChar(',');
        const int count = readInt(stream, 0);
        nextInt(stream, 0);  // not used
        const int removal = nextInt(stream, 0);
        const bool help = nextInt(stream, 0) != 0;
        r.menu.help = help;
        if (removal == 0) {
          stream.expectChar(',');
          QuotedString(r.menu.title, true).read(stream);
          if (stream.getLatchLevel() == AtStream::cLatchNone) {
            stream.finishResponse(AtStream::cSkipLine);
            lineOpen = false;
            readItems(stream, count);
          }
        }
        break;
      }
      default:
        record_.reset();
        break;
    }
    // A missing comma or quote between required fields fails the fetch.
    if (lineOpen && stream.getLatchLevel() == AtStream::cLatchSoft) {
      result_(ResultCodes::kUnexpectedCharacters, GSM::Result::cStringId);
    }
    if (lineOpen) stream.finishResponse(AtStream::cSkipLine);
  }
  stream.finishResponse(AtStream::cAwaitFinalResult);
  if (result_.isOk()) result_ = stream.getResult();
}

void STGC::readItems(AtStream& stream, int count) {
  for (int i = 0; i < count; ++i) {
    if (!nextLine(stream)) return;
    int id = -1;
    StringBuffer text;
    DecimalField(id, -1).read(stream);
    stream.expectChar(',');
    QuotedString(text, true).read(stream);
    if (stream.getLatchLevel() == AtStream::cLatchNone) record_->menu.addItem(id, text.getText());
    stream.finishResponse(AtStream::cSkipLine);
  }
}

void STGC::playTone(int tone, int duration) {
  switch (tone) {
    case 10: MessageBeep(MB_OK); break;
    case 11: MessageBeep(MB_ICONASTERISK); break;
    case 12: MessageBeep(MB_ICONEXCLAMATION); break;
    default:
      // The modem plays it and reports its end with "+STTONE:", which answers.
      record_->answerOutstanding = false;
      Command::submit(new (std::nothrow) STTONE(tone, duration));
      break;
  }
}

void STGC::complete() {
  SimToolkitImpl* toolkit = SimToolkitImpl::get();
  if (!record_) {
    delete this;
    return;
  }
  if (!result_.isOk()) {
    toolkit->setPendingCommand(nullptr);
  } else if (type_ == kSetUpEventList) {
    toolkit->setEventList(events_, eventCount_);
    Command::submit(new (std::nothrow) STCR(kSetUpEventList, 1));
  } else if (type_ == kSetUpMenu) {
    toolkit->setMainMenu(record_->menu);
    Command::submit(new (std::nothrow) STCR(kSetUpMenu, 0));
  } else if (record_->text.compare(u"0") != 0 && !record_->answerOutstanding) {
    record_->answerOutstanding = true;
    toolkit->setPendingCommand(record_.release());
  } else {
    record_.reset();
    Command::submit(new (std::nothrow) STCR(type_, 0));
  }
  delete this;
}

}  // namespace AtCommands
