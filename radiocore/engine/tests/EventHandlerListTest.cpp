#include "EventHandlerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class NoticeHandler : public RegisteredHandler<NoticeHandler> {
 public:
  static EventHandlerList<NoticeHandler>& handlerList() {
    static EventHandlerList<NoticeHandler> list;
    return list;
  }

  explicit NoticeHandler(std::string* log = nullptr, char name = '?') : log_(log), name_(name) {}
  virtual ~NoticeHandler() = default;

  // Empty unless overridden.
  virtual void onNotice() {
    if (log_ != nullptr) log_->push_back(name_);
  }

 protected:
  std::string* log_;
  char name_;
};

void notify() {
  NoticeHandler::handlerList().forEach([](NoticeHandler& handler) { handler.onNotice(); });
}

TEST(EventHandlerList, HandlersGetEventsInRegistrationOrderUntilTheyAreDestroyed) {
  std::string log;
  NoticeHandler a(&log, 'a');
  {
    NoticeHandler b(&log, 'b');
    NoticeHandler c(&log, 'c');
    notify();
  }
  notify();
  EXPECT_EQ(log, "abca");
  EXPECT_EQ(NoticeHandler::handlerList().count(), 1);
}

TEST(EventHandlerList, ACopyReceivesNoEvents) {
  std::string log;
  NoticeHandler original(&log, 'o');
  NoticeHandler copy(original);
  notify();
  EXPECT_EQ(log, "o");
  EXPECT_EQ(NoticeHandler::handlerList().count(), 1);
  // Assigning keeps the target as registered as it was: once.
  NoticeHandler assigned;
  assigned = original;
  EXPECT_EQ(NoticeHandler::handlerList().count(), 2);
}

// Destroys another handler from inside its event, as a window closing on a
// notice may.
class ClosingHandler : public NoticeHandler {
 public:
  ClosingHandler(std::string* log, std::unique_ptr<NoticeHandler>* victim) : NoticeHandler(log, 'x'), victim_(victim) {}
  void onNotice() override {
    NoticeHandler::onNotice();
    victim_->reset();
  }

 private:
  std::unique_ptr<NoticeHandler>* victim_;
};

TEST(EventHandlerList, AHandlerDestroyedDuringARoundIsNotCalled) {
  std::string log;
  std::unique_ptr<NoticeHandler> victim;
  ClosingHandler closer(&log, &victim);
  victim = std::make_unique<NoticeHandler>(&log, 'v');
  notify();
  EXPECT_EQ(log, "x");
  EXPECT_EQ(NoticeHandler::handlerList().count(), 1);
}

// Destroys itself on its event, as a dialog that closes on a notice does.
class SelfClosingHandler : public NoticeHandler {
 public:
  SelfClosingHandler(std::string* log, std::unique_ptr<NoticeHandler>* self) : NoticeHandler(log, 's'), self_(self) {}
  void onNotice() override {
    NoticeHandler::onNotice();
    self_->reset();
  }

 private:
  std::unique_ptr<NoticeHandler>* self_;
};

TEST(EventHandlerList, AHandlerThatRemovesItselfDoesNotMakeTheNextOneMissTheEvent) {
  std::string log;
  std::unique_ptr<NoticeHandler> self;
  self = std::make_unique<SelfClosingHandler>(&log, &self);
  NoticeHandler next(&log, 'n');
  notify();
  notify();
  EXPECT_EQ(log, "snn");
  EXPECT_EQ(NoticeHandler::handlerList().count(), 1);
}

}  // namespace
