// Sync.cpp - the pane's choices to and from the print-settings ticket.
#include <cfref/CFRef.h>

#include <cstring>

#include "CustomSize.h"
#include "Debug.h"
#include "OptionState.h"
#include "SessionAccess.h"
#include "SyncState.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace features {

using cf::CFRef;

namespace {

// 'ReadChoice()' - The ticket's choice keyword for option, as text ("" for none).
std::string ReadChoice(PMTicketRef ticket, CFStringRef key) {
  CFStringRef value = nullptr;  // borrowed from the ticket
  char text[256];
  // A value too long for the buffer counts as none, like a missing one.
  if (PMTicketGetCFString(ticket, 0, 0, key, &value) != noErr || !value ||
      !CFStringGetCString(value, text, sizeof text, kCFStringEncodingUTF8))
    return "";
  return text;
}

}  // namespace

OSStatus SyncState(FeaturesContext* context, PMPrintSession printSession, bool ticketIntoPane) {
  PMTicketRef ticket = 0;
  OSStatus status = GetTicketRef(printSession, CFSTR(kPMPrintSettingsTicketStr), &ticket);
  if (status != noErr) return status;

  bool marked = false;
  for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(context, i); ++i) {
    ppd_option_t* option = OptionOf(context, keySet);
    if (!option) continue;
    if (ticketIntoPane) {
      std::string choice = ReadChoice(ticket, keySet->keyStringRef);
      if (!choice.empty() && ppdFindChoice(option, choice.c_str()) &&
          !ppdIsMarked(context->ppd, option->keyword, choice.c_str())) {
        ppdMarkOption(context->ppd, option->keyword, choice.c_str());
        marked = true;
      }
      // A custom size marks "Custom" and its width and height, which the fields show.
      if (std::strcmp(option->keyword, "PageSize") == 0 && choice.rfind("Custom.", 0) == 0) {
        ppdMarkOption(context->ppd, option->keyword, choice.c_str());
        LoadCustomSize(context, choice);
      }
      continue;
    }
    // An option that nobody chose (its default names no choice) is not sent.
    ppd_choice_t* choice = ChoiceOfControl(context, keySet);
    if (!choice || !ppdFindMarkedChoice(context->ppd, option->keyword)) continue;
    bool isDefault = std::strcmp(choice->choice, option->defchoice) == 0;
    if (isDefault && ReadChoice(ticket, keySet->keyStringRef).empty()) continue;
    // A custom page size goes with its width and height; without them, as it was.
    std::string text = choice->choice;
    if (std::strcmp(option->keyword, "PageSize") == 0 && text == "Custom") {
      text = CustomSizeChoice(context);
      if (text.empty()) continue;
    }
    auto value = CFRef<CFStringRef>::adopt(
        CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8));
    if (value) PMTicketSetCFString(ticket, CFSTR(kFeaturesClient), keySet->keyStringRef, value.get(), false);
  }
  if (ticketIntoPane) {
    // The conflict marks change only with the marks.
    ShowMarks(context);
    if (marked) RefreshConflicts(context);
    DebugShowState(context, "loaded from the ticket");
  }
  return noErr;
}

OSStatus Sync(PMPDEContext context, PMPrintSession printSession, Boolean syncDirection) {
  FeaturesContext* record = ContextFromPDE(context);
  if (!record || !printSession) return kFeaturesSyncNoContext;
  // Direction 1 loads the ticket into the pane and 0 stores the pane's choices; other values do
  // nothing and still report success.
  if (syncDirection != 0 && syncDirection != 1) return noErr;
  return SyncState(record, printSession, syncDirection == 1);
}

}  // namespace features
