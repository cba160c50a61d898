// UserNamePaste.cpp - the clipboard's text into the user-name field, within its rules.
#include "UserNamePaste.h"

#include <cfref/CFRef.h>

#include "ControlHelpers.h"
#include "JobRoutingContext.h"
#include "UserNameRules.h"

namespace {

// 'CopyScrapText()' - The clipboard's Unicode text (new), or null when it holds none.
cf::CFRef<CFStringRef> CopyScrapText() {
  ScrapRef scrap = nullptr;
  Size size = 0;
  if (GetCurrentScrap(&scrap) != noErr ||
      GetScrapFlavorSize(scrap, kScrapFlavorTypeUnicode, &size) != noErr || size < 0)
    return {};
  // Empty text differs from null: the handler still replaces the selection with it, which deletes
  // the selection, while null leaves the field alone. The constant is retained to balance the
  // release by its holder.
  if (size == 0) return cf::CFRef<CFStringRef>::retain(CFSTR(""));
  void* bytes = CFAllocatorAllocate(kCFAllocatorDefault, size, 0);
  if (!bytes) return {};
  cf::CFRef<CFStringRef> text;
  // The size counts bytes, so 10 bytes make 5 UTF-16 units, and the division drops an odd last
  // byte. The string copies the units, which lets the buffer be freed below.
  if (GetScrapFlavorData(scrap, kScrapFlavorTypeUnicode, &size, bytes) == noErr)
    text = cf::CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(
        kCFAllocatorDefault, static_cast<const UniChar*>(bytes), size / static_cast<Size>(sizeof(UniChar))));
  CFAllocatorDeallocate(kCFAllocatorDefault, bytes);
  return text;
}

// 'ReplaceSelection()' - The field's text with its selection replaced by inserted, the
// caret after it.
OSStatus ReplaceSelection(ControlRef field, CFStringRef text, ControlEditTextSelectionRec selection,
                          CFStringRef inserted) {
  auto edited = cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutableCopy(kCFAllocatorDefault, 0, text));
  if (!edited) return memFullErr;
  CFStringReplace(edited.get(), CFRangeMake(selection.selStart, selection.selEnd - selection.selStart),
                  inserted);
  CFStringRef raw = edited.get();
  OSStatus status = SetControlData(field, 0, kControlEditTextCFStringTag, sizeof raw, &raw);
  // The caret is counted in the new text: 4 units inserted at offset 2 put it at 6. Equal start
  // and end select nothing, and the text must be set first for the offset to exist.
  SInt16 caret = static_cast<SInt16>(selection.selStart + CFStringGetLength(inserted));
  ControlEditTextSelectionRec after = {caret, caret};
  if (status == noErr) status = SetControlData(field, 0, kControlEditTextSelectionTag, sizeof after, &after);
  return status;
}

}  // namespace

OSStatus UserNamePasteHandler(EventHandlerCallRef /*nextHandler*/, EventRef theEvent, void* useData) {
  auto* context = static_cast<JobRoutingContextPtr>(useData);
  HICommand command = {};
  // Until the command is known to be Paste and the field has been read, the event is passed on;
  // after that the handler returns noErr, even with nothing inserted, so that no later handler
  // pastes the unfiltered text.
  if (!context || !theEvent ||
      GetEventParameter(theEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                        &command) != noErr ||
      command.commandID != kHICommandPaste)
    return eventNotHandledErr;

  ControlRef field = context->UserNameFieldControl;
  cf::CFRef<CFStringRef> text;
  ControlEditTextSelectionRec selection = {};
  if (CopyFieldText(field, &text) != noErr || !text ||
      GetControlData(field, 0, kControlEditTextSelectionTag, sizeof selection, &selection, nullptr) != noErr)
    return eventNotHandledErr;
  cf::CFRef<CFStringRef> pasted = CopyScrapText();
  if (!pasted) return noErr;  // nothing to paste

  // The selection goes; what remains of the text counts against the limit.
  CFIndex kept = CFStringGetLength(text.get()) - (selection.selEnd - selection.selStart);
  bool dropped = false;
  // With 30 units in the field and 4 selected, kept is 26, so 6 of 10 plain pasted letters go in
  // and dropped is set.
  cf::CFRef<CFStringRef> admitted = CreateAdmittedText(pasted.get(), kept, kUserNameMaxLength, &dropped);
  if (admitted) ReplaceSelection(field, text.get(), selection, admitted.get());
  // A null result means memory ran out, and the field is unchanged.
  if (dropped || !admitted) SysBeep(10);
  return noErr;
}
