// PrintCheck.cpp - hold the job back while the chosen printer features conflict.
#include "PrintCheck.h"

#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include <vector>

#include "CustomSize.h"
#include "OptionState.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace features {
namespace {

using cf::CFRef;

// 'CopyConflictNames()' - The titles of the shown options in conflict, "A, B and C"; null
// when none is.
CFRef<CFStringRef> CopyConflictNames(FeaturesContext* context) {
  if (!context->ppd || ppdConflicts(context->ppd) == 0) return {};
  std::vector<CFRef<CFStringRef>> names;
  for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(context, i); ++i)
    if (ppd_option_t* option = OptionOf(context, keySet); option && option->conflicted)
      if (CFRef<CFStringRef> title = CopyOptionTitle(context, option)) names.push_back(std::move(title));
  if (names.empty()) return {};
  auto text = CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  if (!text) return {};
  CFStringRef key = CFSTR(" and ");
  auto conjunction = CFRef<CFStringRef>::adopt(
      context->bundle ? CFBundleCopyLocalizedString(context->bundle, key, key, nullptr)
                      : CFStringCreateCopy(nullptr, key));
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0)
      CFStringAppend(text.get(), i + 1 == names.size() && conjunction ? conjunction.get() : CFSTR(", "));
    CFStringAppend(text.get(), names[i].get());
  }
  return CFRef<CFStringRef>::retain(text.get());
}

// 'ShowStopAlert()' - A stop alert with message, until it is dismissed.
void ShowStopAlert(CFStringRef message) {
  DialogRef alert = nullptr;
  if (message && CreateStandardAlert(kAlertStopAlert, message, nullptr, nullptr, &alert) == noErr && alert) {
    DialogItemIndex itemHit = 0;
    RunStandardAlert(alert, nullptr, &itemHit);
  }
}

// 'ShowConflictAlert()' - The stop alert naming the conflicting options.
void ShowConflictAlert(FeaturesContext* context, CFStringRef names) {
  CFStringRef key = CFSTR("These printer features cannot be used together: %@. Choose others.");
  auto format = CFRef<CFStringRef>::adopt(
      context->bundle ? CFBundleCopyLocalizedString(context->bundle, key, key, nullptr)
                      : CFStringCreateCopy(nullptr, key));
  auto message = CFRef<CFStringRef>::adopt(
      format ? CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format.get(), names) : nullptr);
  ShowStopAlert(message.get());
}

// 'PrintCheckHandler()' - A click on Print goes on unless the choices conflict.
OSStatus PrintCheckHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* context = static_cast<FeaturesContext*>(userData);
  ControlRef hit = nullptr;
  if (!context ||
      GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit) !=
          noErr ||
      hit != context->printButton)
    return eventNotHandledErr;
  ControlRef field = nullptr;
  if (CFRef<CFStringRef> problem = CustomSizeProblem(context, &field)) {
    SetKeyboardFocus(GetControlOwner(context->parentUserPane), field, kControlEditTextPart);
    ShowStopAlert(problem.get());
    return noErr;
  }
  CFRef<CFStringRef> names = CopyConflictNames(context);
  if (!names) return eventNotHandledErr;
  ShowConflictAlert(context, names.get());
  return noErr;  // the click stops here: nothing is printed
}

}  // namespace

OSStatus InstallPrintCheck(FeaturesContext* context) {
  WindowRef window = context->parentUserPane ? GetControlOwner(context->parentUserPane) : nullptr;
  if (!window || GetWindowDefaultButton(window, &context->printButton) != noErr || !context->printButton)
    return paramErr;
  context->printRoutine = NewEventHandlerUPP(PrintCheckHandler);
  if (!context->printRoutine) return memFullErr;
  static const EventTypeSpec kHit = {kEventClassControl, kEventControlHit};
  OSStatus status = InstallEventHandler(GetControlEventTarget(context->printButton), context->printRoutine, 1,
                                        &kHit, context, &context->printHandler);
  if (status != noErr) {
    DisposeEventHandlerUPP(context->printRoutine);
    context->printRoutine = nullptr;
    context->printHandler = nullptr;
  }
  return status;
}

void RemovePrintCheck(FeaturesContext* context) {
  if (context->printHandler) RemoveEventHandler(context->printHandler);
  if (context->printRoutine) DisposeEventHandlerUPP(context->printRoutine);
  context->printHandler = nullptr;
  context->printRoutine = nullptr;
}

}  // namespace features
