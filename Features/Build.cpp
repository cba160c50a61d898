// Build.cpp - Initialize: a column of controls made by the toolkit from the PPD's
// options, texts from our translations or the PPD, the control-hit handler, and the
// first loading from the ticket.
#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CustomSize.h"
#include "Debug.h"
#include "EmbedAndShowControl.h"
#include "FeaturesContext.h"
#include "OptionState.h"
#include "PPDControls.h"
#include "PPDOptionLists.h"
#include "PPDOptionWalk.h"
#include "PrintCheck.h"
#include "SessionAccess.h"
#include "SyncState.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace features {
namespace {

using cf::CFRef;

// 'PadMenuText()' - A blank before a leading "-" or "+", which a menu would read as a
// meta-character (the toolkit's rule for item texts).
CFRef<CFStringRef> PadMenuText(CFStringRef text) {
  if (!CFStringHasPrefix(text, CFSTR("-")) && !CFStringHasPrefix(text, CFSTR("+")))
    return CFRef<CFStringRef>::retain(text);
  auto padded = CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  if (!padded) return CFRef<CFStringRef>::retain(text);
  CFStringAppend(padded.get(), CFSTR(" "));
  CFStringAppend(padded.get(), text);
  return CFRef<CFStringRef>::retain(padded.get());
}

// 'NewestSubControl()' - The control last embedded in pane (the popup's label).
ControlRef NewestSubControl(ControlRef pane) {
  UInt16 count = 0;
  ControlRef newest = nullptr;
  if (CountSubControls(pane, &count) == noErr && count > 0) GetIndexedSubControl(pane, count, &newest);
  return newest;
}

// 'UsePPDTexts()' - The toolkit titles a control by our translation of the keyword, else
// by the keyword itself; where we have no translation, the PPD's own texts read better.
void UsePPDTexts(FeaturesContext* context, ppd_option_t* option, KeySetInfo* keySet, ControlRef label) {
  ControlRef control = KeySetInfoGetControlRef(keySet);
  CFRef<CFStringRef> title = CopyOptionTitle(context, option);
  if (!title) return;
  if (IsCheckBoxOption(option)) {
    SetControlTitleWithCFString(control, title.get());
    return;
  }
  if (label && label != control) {
    auto text =
        CFRef<CFMutableStringRef>::adopt(CFStringCreateMutableCopy(kCFAllocatorDefault, 0, title.get()));
    if (text) {
      CFStringAppend(text.get(), CFSTR(":"));
      CFStringRef raw = text.get();
      SetControlData(label, kControlNoPart, kControlStaticTextCFStringTag, sizeof raw, &raw);
    }
  }
  MenuRef menu = KeySetInfoGetMenuRef(keySet);
  for (int c = 0; menu && c < option->num_choices && c < CountMenuItems(menu); ++c) {
    CFRef<CFStringRef> choiceTitle = CopyChoiceTitle(context, &option->choices[c]);
    if (choiceTitle)
      SetMenuItemTextWithCFString(menu, static_cast<MenuItemIndex>(c + 1),
                                  PadMenuText(choiceTitle.get()).get());
  }
}

// 'AddOption()' - The toolkit's list, default and control for one option; the record
// goes into the context's array when a control was made.
void AddOption(FeaturesContext* context, ppd_option_t* option, Rect& rect, SInt16& last) {
  KeySetInfo keySet = {};
  auto keyword = CFRef<CFStringRef>::adopt(
      CFStringCreateWithCString(kCFAllocatorDefault, option->keyword, kCFStringEncodingUTF8));
  auto list =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  CFRef<CFNumberRef> interfaceDefault;
  if (!keyword || !list) return;
  GetUIListFromPPD(context->ppd, option->keyword, list.get(), option, interfaceDefault.initializeInto());
  KeySetInfoSetStringRef(&keySet, keyword.get());
  KeySetInfoSetInfoArrayRef(&keySet, list.get());
  // A default that names no choice is no choice: the control shows none (a popup's value
  // 0, a check box off) and the option is not sent until the user chooses.
  bool noDefault = !HasDefaultChoice(option);
  if (noDefault) {
    SInt16 none = 0;
    interfaceDefault =
        CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &none));
  }
  KeySetInfoSetDefaultRef(&keySet, interfaceDefault.get());

  SInt32 controlID = kFirstOptionControlID + 2 * static_cast<SInt32>(CFArrayGetCount(context->keySets));
  CreateControlFromContext(context->ppd, &rect, context->bundle, &last, context->parentUserPane, &keySet,
                           controlID);
  if (ControlRef control = KeySetInfoGetControlRef(&keySet)) {
    if (noDefault && KeySetInfoGetMenuRef(&keySet)) {
      SetControlMinimum(control, 0);
      SetControlValue(control, 0);
    }
    UsePPDTexts(context, option, &keySet, NewestSubControl(context->parentUserPane));
    CFArrayAppendValue(context->keySets, &keySet);
  }
  KeySetInfoClear(&keySet);
}

// 'ShowNoOptions()' - A pane for a PPD without further options says so.
void ShowNoOptions(FeaturesContext* context, const Rect& rect) {
  WindowRef window = GetControlOwner(context->parentUserPane);
  Rect bounds = {};
  GetControlBounds(context->parentUserPane, &bounds);
  Rect box = {rect.top, static_cast<SInt16>(bounds.left + 20), static_cast<SInt16>(rect.top + 16),
              static_cast<SInt16>(bounds.right - 20)};
  CFStringRef key = CFSTR("This printer has no further options.");
  auto text = CFRef<CFStringRef>::adopt(context->bundle
                                            ? CFBundleCopyLocalizedString(context->bundle, key, key, nullptr)
                                            : CFStringCreateCopy(nullptr, key));
  if (CreateStaticTextControl(window, &box, text ? text.get() : key, nullptr, &context->emptyText) == noErr &&
      context->emptyText)
    EmbedAndShowControl(context->emptyText, context->parentUserPane);
}

// 'ControlHitHandler()' - A click on one of our controls changes its option's choice;
// the event goes on to the dialog either way.
OSStatus ControlHitHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* context = static_cast<FeaturesContext*>(userData);
  ControlRef control = nullptr;
  if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                        &control) == noErr &&
      control && ChooseFromControl(context, control))
    DebugShowState(context, "choice changed");
  return eventNotHandledErr;
}

// 'Build()' - Every shown option's control, in the PPD's order (installable options
// left out), then the handler.
void Build(FeaturesContext* context) {
  Rect rect = {};
  PositionControl(context->parentUserPane, &rect);
  SInt16 last = kPPDLastControlNone;
  for (int g = 0; context->ppd && g < context->ppd->num_groups; ++g) {
    ppd_group_t& group = context->ppd->groups[g];
    // What is installed in the printer is the queue's setting, not a job's.
    if (std::strcmp(group.name, "InstallableOptions") == 0) continue;
    for (int o = 0; o < group.num_options; ++o)
      if (IsOptionShown(&group.options[o])) AddOption(context, &group.options[o], rect, last);
    for (int s = 0; s < group.num_subgroups; ++s)
      for (int o = 0; o < group.subgroups[s].num_options; ++o)
        if (IsOptionShown(&group.subgroups[s].options[o]))
          AddOption(context, &group.subgroups[s].options[o], rect, last);
  }
  BuildCustomSizeFields(context, rect);
  if (CFArrayGetCount(context->keySets) == 0) ShowNoOptions(context, rect);

  static const EventTypeSpec kHit = {kEventClassControl, kEventControlHit};
  context->hitRoutine = NewEventHandlerUPP(ControlHitHandler);
  if (context->hitRoutine &&
      InstallEventHandler(GetControlEventTarget(context->parentUserPane), context->hitRoutine, 1, &kHit,
                          context, &context->hitHandler) != noErr) {
    DisposeEventHandlerUPP(context->hitRoutine);
    context->hitRoutine = nullptr;
    context->hitHandler = nullptr;
  }
  InstallPrintCheck(context);
}

}  // namespace

OSStatus Initialize(PMPDEContext context, PMPDEFlags* flags, PMPDERef, ControlRef parentUserPane,
                    PMPrintSession printSession) {
  FeaturesContext* record = ContextFromPDE(context);
  if (!record || !printSession || !parentUserPane) return kFeaturesRefused;
  record->session = printSession;
  if (flags) *flags = 0;
  if (record->built) return SyncState(record, printSession, true);

  ppd_file_t* ppd = nullptr;
  GetPPDRefFromSession(printSession, &ppd);
  record->ppd = ppd;
  record->parentUserPane = parentUserPane;
  record->keySets = CFArrayCreateMutable(kCFAllocatorDefault, 0, &keyStructValueCallBacks);
  if (!record->keySets) return memFullErr;
  // Every option is asked about, now and at each change: the toolkit indexes the
  // constraints once (without memory for the walk, each call reads them itself).
  if (ppd) record->walk = new (std::nothrow) tools::PPDOptionWalk(ppd);
  Build(record);
  try {
    std::vector<std::string> shown;
    for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(record, i); ++i) shown.push_back(KeywordOf(keySet));
    if (ppd) record->neighbours.build(ppd, shown);
  } catch (const std::bad_alloc&) {
    record->neighbours.clear();  // every choice change then refreshes every control
  }
  // The toolkit's menus follow the marks already; its check boxes need their state.
  RefreshConflicts(record, true);
  record->built = true;
  DebugShowLists(record);
  // The ticket's choices (a preset, another dialog) are marked and shown.
  SyncState(record, printSession, true);
  return noErr;
}

}  // namespace features
