// Alerts.cpp - standard alerts and the system beep.
//
// Both go to the presenter that the host installs. Without one, an alert counts as
// dismissed with its default button and its message is recorded, and a beep is counted,
// so that tests can read what the user would have seen and heard.
#include <Carbon/Dialogs.h>
#include <HostServices.h>
#include <PlatformTesting.h>

#include <memory>
#include <vector>

#include "Control.h"
#include "ToolboxObject.h"

using namespace platform::toolbox;

namespace {

class Alert final : public ToolboxObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Alert;
  Alert(AlertType type, cf::CFRef<CFStringRef> message, cf::CFRef<CFStringRef> explanation)
      : ToolboxObject(kKind), type(type), message(std::move(message)), explanation(std::move(explanation)) {}
  AlertType type;
  cf::CFRef<CFStringRef> message;
  cf::CFRef<CFStringRef> explanation;
};

struct Presenters {
  HostAlertPresenter alert = nullptr;
  void* alertContext = nullptr;
  HostBeepPresenter beep = nullptr;
  void* beepContext = nullptr;
  // Recorded as plain text, so that nothing recorded counts as a live CF object.
  std::vector<std::u16string> alertMessages;
  AlertType lastAlertType = -1;
  CFIndex beeps = 0;
};

Presenters& presenters() {
  static cf::Lasting<Presenters> state;
  return state.get();
}

// A private copy of an optional text; false when memory fails.
bool copyText(CFStringRef text, cf::CFRef<CFStringRef>* copy) {
  if (!text) return true;
  copy->reset(CFStringCreateCopy(kCFAllocatorDefault, text));
  return static_cast<bool>(*copy);
}

bool isString(CFStringRef text) {
  return CFGetTypeID(text) == CFStringGetTypeID();
}

}  // namespace

// 'CreateStandardAlert()' - An alert holding its own copies of the texts. param is
// accepted for its form only: every alert here has one default button.
OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec*, DialogRef* outAlert) {
  if (!outAlert) return paramErr;
  *outAlert = nullptr;
  if (!error || !isString(error) || (explanation && !isString(explanation))) return paramErr;
  if (alertType < kAlertStopAlert || alertType > kAlertPlainAlert) return paramErr;
  cf::CFRef<CFStringRef> message, detail;
  if (!copyText(error, &message) || !copyText(explanation, &detail)) return memFullErr;
  Alert* alert = newObject<Alert>(alertType, std::move(message), std::move(detail));
  if (!alert) return memFullErr;
  *outAlert = handleOf<DialogRef>(alert);
  return noErr;
}

// 'RunStandardAlert()' - Show the alert until dismissed, then dispose of it; outItemHit
// (may be null) gets the item that dismissed it.
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP, DialogItemIndex* outItemHit) {
  std::unique_ptr<Alert> alert(lookup<Alert>(inAlert));
  if (!alert) return paramErr;
  Presenters& state = presenters();
  DialogItemIndex item = kAlertStdAlertOKButton;
  // Shown or not (no memory to record it), the alert is gone afterwards.
  OSStatus status = cf::guarded(OSStatus{memFullErr}, [&] {
    if (state.alert) {
      item = state.alert(alert->type, alert->message.get(), alert->explanation.get(), state.alertContext);
    } else {
      state.alertMessages.push_back(textOf(alert->message.get()));
      state.lastAlertType = alert->type;
    }
    return OSStatus{noErr};
  });
  if (outItemHit) *outItemHit = item;
  return status;
}

// 'DisposeDialog()' - Give back an alert that was never run.
void DisposeDialog(DialogRef theDialog) {
  delete lookup<Alert>(theDialog);
}

void SysBeep(short duration) {
  Presenters& state = presenters();
  if (state.beep) {
    cf::guarded([&] { state.beep(duration, state.beepContext); });
  } else {
    ++state.beeps;
  }
}

void HostSetAlertPresenter(HostAlertPresenter presenter, void* context) {
  presenters().alert = presenter;
  presenters().alertContext = context;
}

void HostSetBeepPresenter(HostBeepPresenter presenter, void* context) {
  presenters().beep = presenter;
  presenters().beepContext = context;
}

CFIndex PTGetBeepCount(void) {
  return presenters().beeps;
}

// 'PTCopyRecordedAlertMessages()' - New array of new strings, oldest first (null when
// memory fails).
CFArrayRef PTCopyRecordedAlertMessages(void) {
  auto messages = cf::CFRef<CFMutableArrayRef>::adopt(
      CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  if (!messages) return nullptr;
  for (const std::u16string& text : presenters().alertMessages) {
    auto message = cf::CFRef<CFStringRef>::adopt(makeString(text));
    if (!message) return nullptr;
    const CFIndex before = CFArrayGetCount(messages.get());
    CFArrayAppendValue(messages.get(), message.get());
    if (CFArrayGetCount(messages.get()) == before) return nullptr;  // no room: not a shorter list
  }
  return messages.release();
}

// 'PTGetLastAlertType()' - The type of the last recorded alert; -1 when none was.
AlertType PTGetLastAlertType(void) {
  return presenters().lastAlertType;
}

void PTResetRecorded(void) {
  presenters().alertMessages.clear();
  presenters().lastAlertType = -1;
  presenters().beeps = 0;
}
