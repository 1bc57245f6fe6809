// The toolkit service behind GSM::simToolkit: the main menu (cached in the
// registry), the pending proactive command, the events the SIM asked for and
// the answer timer. The engine's receiver window and the toolkit's commands
// call in here on the user-interface thread.
#pragma once

#include <memory>

#include "Procedure.h"
#include "SimToolkit.h"
#include "SimToolkitCommand.h"
#include "SimToolkitMenuImpl.h"
#include "TimerRequest.h"

class SimToolkitImpl : public GSM::SimToolkit {
 public:
  static constexpr int cClosed = 0;
  static constexpr int cOpen = 2;
  static constexpr int kEvents = 12;
  static constexpr BYTE kFreeEvent = 0xFF;
  static constexpr int kIdleScreenEvent = 5;
  static constexpr int kBusyScreenEvent = 6;
  static constexpr uint32_t kAnswerDelayMs = 4000;

  // Never null: the library's one toolkit.
  static SimToolkitImpl* get();

  SimToolkitImpl();
  SimToolkitImpl(const SimToolkitImpl&) = delete;
  SimToolkitImpl& operator=(const SimToolkitImpl&) = delete;
  virtual ~SimToolkitImpl();

  void enterToolkit() override;
  void leaveToolkit() override;
  void setIdleScreen(bool idle) override;
  const WCHAR* getMainMenuTitle() override { return menu().getTitle(); }
  const WCHAR* getNoteText() override { return u""; }
  int getCommandKind() override;
  int getPriority() override;
  GSM::SimToolkitMenu* getMenu() override;
  const WCHAR* getText() override;
  const WCHAR* getDefaultText() override;
  int getMinLength() override;
  int getMaxLength() override;
  bool isHiddenInput() override;
  bool isValidInputChar(WCHAR character) override;
  const GSM::SimToolkitAnswer* getAnswers() override;
  GSM::Result respondText(const WCHAR* text) override;
  GSM::Result respond(GSM::SimToolkitAnswer answer) override;
  GSM::Result selectItem(int index, bool help) override;

  // Takes the menu's title, help flag and items (the menu is left empty),
  // rewrites the cache and tells the handlers.
  void setMainMenu(SimToolkitMenuImpl& menu);
  // The SIM removed its menu ("+STC: 0").
  void clearMainMenu();
  // Takes ownership of the command (null: none pending).
  void setPendingCommand(SimToolkitCommand* command);
  // A proactive command the modem announced: fetched with "+STGC".
  GSM::Result fetchCommand(int type);
  void setEventList(const BYTE* events, int count);
  // A terminal response or selection failed.
  void signalFailure(const GSM::Result& result);
  // The answer timer fired.
  void answerTimeout();

  int getState() const { return state_; }
  // Back to the state after loading, the menu to be read again (tests).
  void reset();
  SimToolkitMenuImpl& mainMenu() { return menu(); }

 private:
  class AnswerTimeout : public Procedure {
   public:
    explicit AnswerTimeout(SimToolkitImpl& owner) : owner_(owner) {}
    void call() override { owner_.answerTimeout(); }

   private:
    SimToolkitImpl& owner_;
  };

  // The main menu, read from the cache the first time: the registry is not
  // touched while the library's statics are built.
  SimToolkitMenuImpl& menu();
  void reportEvent(int code);
  void notify();

  int state_ = cClosed;
  SimToolkitMenuImpl mainMenu_;
  bool menuLoaded_ = false;
  std::unique_ptr<SimToolkitCommand> pending_;
  bool back_ = false;
  bool idle_ = false;
  bool autoAnswer_ = false;
  BYTE events_[kEvents];
  AnswerTimeout timeout_{*this};
  TimerRequest timer_{timeout_};
};
