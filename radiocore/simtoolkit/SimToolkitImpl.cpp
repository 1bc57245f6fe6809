#include "SimToolkitImpl.h"

#include <new>

#include "AtCommandsSTCR.h"
#include "AtCommandsSTEV.h"
#include "AtCommandsSTGC.h"
#include "AtCommandsSTMS.h"
#include "GsmAlphabet.h"
#include "ResultCodes.h"
#include "ServiceLinks.h"
#include "SimToolkitMenuCache.h"

namespace GSM {

SimToolkit* simToolkit = SimToolkitImpl::get();

EventHandlerList<SimToolkitEventHandler>& SimToolkitEventHandler::handlerList() {
  static EventHandlerList<SimToolkitEventHandler> handlers;
  return handlers;
}

}  // namespace GSM

namespace {

constexpr int kPhoneService = 1;
constexpr int kHighPriority = 1;

GSM::Result submit(Command* command) {
  if (command == nullptr) return GSM::Result(0, 4201, GSM::Result::cStringId);
  return Command::submit(command);
}

}  // namespace

SimToolkitImpl* SimToolkitImpl::get() {
  static SimToolkitImpl toolkit;
  return &toolkit;
}

SimToolkitImpl::SimToolkitImpl() {
  for (BYTE& event : events_) event = kFreeEvent;
}

// The cache stays: it is what the next start shows before the SIM sends its
// menu again.
SimToolkitImpl::~SimToolkitImpl() {
  pending_.reset();
  // At unload the timer thread may be gone already; an idle timer needs nothing.
  if (!timer_.isIdle()) timer_.stop();
}

void SimToolkitImpl::reset() {
  pending_.reset();
  timer_.stop();
  state_ = cClosed;
  back_ = idle_ = autoAnswer_ = false;
  for (BYTE& event : events_) event = kFreeEvent;
  mainMenu_.clear();
  menuLoaded_ = false;
}

SimToolkitMenuImpl& SimToolkitImpl::menu() {
  if (!menuLoaded_) {
    menuLoaded_ = true;
    SimToolkitMenuCache::read(mainMenu_);
  }
  return mainMenu_;
}

void SimToolkitImpl::notify() {
  GSM::SimToolkitEventHandler::handlerList().forEach([](GSM::SimToolkitEventHandler& h) { h.eventSimToolkit(); });
}

void SimToolkitImpl::enterToolkit() {
  if (state_ == cClosed) {
    autoAnswer_ = false;
    state_ = cOpen;
  }
  notify();
}

void SimToolkitImpl::leaveToolkit() {
  if (pending_) {
    if (pending_->answerOutstanding) submit(new (std::nothrow) AtCommands::STCR(pending_->type, 1));
    autoAnswer_ = true;
    pending_.reset();
  }
  timer_.stop();
  state_ = cClosed;
}

void SimToolkitImpl::setIdleScreen(bool idle) {
  idle_ = idle;
  reportEvent(idle ? kIdleScreenEvent : kBusyScreenEvent);
}

// With nothing pending the getters give neutral values: the phone module may
// ask after the session ended under it.
int SimToolkitImpl::getCommandKind() { return pending_ ? pending_->kind : state_; }
int SimToolkitImpl::getPriority() { return pending_ ? pending_->priority : 0; }
GSM::SimToolkitMenu* SimToolkitImpl::getMenu() {
  return pending_ ? static_cast<GSM::SimToolkitMenu*>(&pending_->menu) : &menu();
}
const WCHAR* SimToolkitImpl::getText() { return pending_ && pending_->text.getText() ? pending_->text.getText() : u""; }
const WCHAR* SimToolkitImpl::getDefaultText() {
  return pending_ && pending_->defaultText.getText() ? pending_->defaultText.getText() : u"";
}
int SimToolkitImpl::getMinLength() { return pending_ ? pending_->minLength : 0; }
int SimToolkitImpl::getMaxLength() { return pending_ ? pending_->maxLength : 0; }
bool SimToolkitImpl::isHiddenInput() { return pending_ && pending_->hiddenInput; }

bool SimToolkitImpl::isValidInputChar(WCHAR c) {
  if (!pending_) return false;
  const int mode = pending_->inputMode;
  if (mode == 0) return false;
  if (mode < 0 || mode >= 6) return true;
  if (mode <= 3) return (c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || (c == u'+' && !pending_->hiddenInput);
  return GsmAlphabet::isRepresentable(c);
}

const GSM::SimToolkitAnswer* SimToolkitImpl::getAnswers() {
  if (pending_) return pending_->answers;
  return menu().help ? SimToolkitAnswers::kBackHelp : SimToolkitAnswers::kBack;
}

GSM::Result SimToolkitImpl::respondText(const WCHAR* text) {
  if (!pending_) return GSM::Result();
  if (pending_->kind == SimToolkitCommand::cKindInput) {
    pending_->answerOutstanding = false;
    return submit(new (std::nothrow) AtCommands::STCR(pending_->type, GSM::cOk, text));
  }
  // GET INKEY shows as a text, but its answer is the one key pressed; a
  // yes/no question (input mode 0) is answered with its buttons instead.
  if (pending_->type != AtCommands::STGC::kGetInkey || pending_->inputMode == 0) return GSM::Result();
  if (text == nullptr || text[0] == 0 || text[1] != 0 || !isValidInputChar(text[0])) {
    return GSM::Result(0, ResultCodes::kBadDataFormat, GSM::Result::cStringId);
  }
  if (!pending_->answerOutstanding) return GSM::Result();
  pending_->answerOutstanding = false;
  timer_.stop();
  return submit(new (std::nothrow) AtCommands::STCR(pending_->type, GSM::cOk, text));
}

GSM::Result SimToolkitImpl::respond(GSM::SimToolkitAnswer answer) {
  if (pending_) {
    back_ = answer == GSM::cBack;
    timer_.stop();
    if (!pending_->answerOutstanding) return GSM::Result();
    pending_->answerOutstanding = false;
    return submit(new (std::nothrow) AtCommands::STCR(pending_->type, answer, nullptr));
  }
  if (answer == GSM::cBack) {
    state_ = cClosed;
    notify();
  }
  return GSM::Result();
}

GSM::Result SimToolkitImpl::selectItem(int index, bool help) {
  const int id = (pending_ ? pending_->menu : menu()).getItemId(index);
  if (pending_) pending_->answerOutstanding = false;
  return submit(new (std::nothrow) AtCommands::STMS(!pending_, id, help));
}

void SimToolkitImpl::setMainMenu(SimToolkitMenuImpl& menu) {
  menuLoaded_ = true;
  mainMenu_.takeFrom(menu);
  SimToolkitMenuCache::write(mainMenu_);
  GSM::SimToolkitEventHandler::handlerList().forEach(
      [](GSM::SimToolkitEventHandler& h) { h.eventSimToolkitSetup(); });
}

void SimToolkitImpl::clearMainMenu() {
  SimToolkitMenuImpl empty;
  setMainMenu(empty);
}

void SimToolkitImpl::setPendingCommand(SimToolkitCommand* command) {
  std::unique_ptr<SimToolkitCommand> given(command);
  if (!pending_ && !idle_ && given && given->priority == 0) autoAnswer_ = true;
  pending_ = std::move(given);
  if (!autoAnswer_) {
    if (!pending_) {
      if (!back_) state_ = cClosed;
    } else if (pending_->priority == kHighPriority) {
      ServiceLinks::get().executeService(kPhoneService);
    }
  } else if (!pending_) {
    autoAnswer_ = false;
  } else {
    if (pending_->answerOutstanding) submit(new (std::nothrow) AtCommands::STCR(pending_->type, 1));
    pending_.reset();
  }
  back_ = false;
  if (pending_ && !pending_->clearFlag) {
    timer_.start(kAnswerDelayMs);
  } else {
    timer_.stop();
  }
  notify();
}

GSM::Result SimToolkitImpl::fetchCommand(int type) { return submit(new (std::nothrow) AtCommands::STGC(type)); }

void SimToolkitImpl::setEventList(const BYTE* events, int count) {
  for (int i = 0; i < kEvents; ++i) events_[i] = i < count ? events[i] : kFreeEvent;
  reportEvent(idle_ ? kIdleScreenEvent : kBusyScreenEvent);
}

void SimToolkitImpl::reportEvent(int code) {
  for (BYTE& event : events_) {
    if (event == code) {
      event = kFreeEvent;
      submit(new (std::nothrow) AtCommands::STEV(code));
      return;
    }
  }
}

void SimToolkitImpl::signalFailure(const GSM::Result& result) {
  pending_.reset();
  state_ = cClosed;
  GSM::SimToolkitEventHandler::handlerList().forEach(
      [&result](GSM::SimToolkitEventHandler& h) { h.eventSimToolkitFailure(result); });
  notify();
}

void SimToolkitImpl::answerTimeout() {
  if (!pending_) return;
  pending_->answerOutstanding = false;
  submit(new (std::nothrow) AtCommands::STCR(pending_->type, 0));
}
