// ToolboxBoundaryTest.cpp - the toolbox entries that grow std containers and strings
// (controls and their texts, titles, events and handlers, menus, alerts, the clipboard),
// each run with every operator new in turn throwing: a status comes back, and neither a
// CF nor a toolbox object is left behind.
#include <Carbon/Carbon.h>
#include <HostServices.h>

#include <stdexcept>

#include "TempBundle.h"
#include "ThrowingNew.h"
#include "ToolboxFixture.h"

using boundary::EachNewThrowing;
using cf::CFRef;

namespace {

// What the entries work on; made before any operator new throws.
struct Scene {
  // These are plain copies of references and the struct releases nothing. The strings belong to
  // text_ and paste_ of the fixture below, which outlive each run of an entry.
  WindowRef window = nullptr;
  ControlRef field = nullptr;
  ControlRef pane = nullptr;
  ControlRef button = nullptr;
  CFStringRef text = nullptr;
  CFStringRef paste = nullptr;  // what the clipboard holds between the entries
};

using Entry = boundary::Entry<Scene>;

// Rect lists top, left, bottom and right, so a control or window made with this is 20 high and 100
// wide.
const Rect kBounds{0, 0, 20, 100};

// A handler that ends every event it is given.
OSStatus EndEvent(EventHandlerCallRef, EventRef, void*) {
  // noErr tells the dispatcher that the event was handled, so it is not offered to handlers
  // further along the chain; eventNotHandledErr would let it go on.
  return noErr;
}
// One that passes it on along the chain.
OSStatus PassEvent(EventHandlerCallRef call, EventRef event, void*) {
  // The status returned is that of the rest of the chain, so this handler adds a step without
  // changing the outcome.
  return CallNextEventHandler(call, event);
}

// Answers whether status and result agree: noErr with a control, or an error with null. The
// control is disposed of first so that no run leaves one behind; the comparison afterwards only
// tests the pointer against null and does not look into the control. After a failed creation
// DisposeControl is given null.
bool Made(OSStatus status, ControlRef control) {
  DisposeControl(control);
  return (status == noErr) == (control != nullptr);
}

// The lambdas capture nothing, since Entry holds a plain function pointer; what they need comes in
// through the Scene. Each one is run many times on the same scene, and then once more with no
// throw armed, so it must give back what it makes. The entries run in table order, and a title or
// text set by one is still there for those after it.
const Entry kEntries[] = {
    {"CreateNewWindow",
     [](const Scene&) {
       // Starting from null is what makes the check below work: a creation that fails without
       // storing anything leaves null, which has to go with an error status.
       WindowRef window = nullptr;
       OSStatus status = CreateNewWindow(kMovableModalWindowClass, 0, &kBounds, &window);
       DisposeWindow(window);
       return (status == noErr) == (window != nullptr);
     }},
    {"CreateUserPaneControl",
     [](const Scene& s) {
       ControlRef made = nullptr;
       OSStatus status = CreateUserPaneControl(s.window, &kBounds, 0, &made);
       return Made(status, made);
     }},
    {"CreatePushButtonControl",
     [](const Scene& s) {
       ControlRef made = nullptr;
       OSStatus status = CreatePushButtonControl(s.window, &kBounds, s.text, &made);
       return Made(status, made);
     }},
    {"CreateStaticTextControl",
     [](const Scene& s) {
       ControlRef made = nullptr;
       OSStatus status = CreateStaticTextControl(s.window, &kBounds, s.text, nullptr, &made);
       return Made(status, made);
     }},
    {"CreateEditUnicodeTextControl",
     [](const Scene& s) {
       ControlRef made = nullptr;
       OSStatus status = CreateEditUnicodeTextControl(s.window, &kBounds, s.text, true, nullptr, &made);
       return Made(status, made);
     }},
    {"NewControl",
     [](const Scene& s) {
       // A Pascal string: the first byte is the length, 0x0c or 12, and "Verify Print" has 12
       // characters. The hex escape ends at the V because that is not a hex digit; a title
       // starting with a digit or a letter from A to F would be taken into the escape.
       const unsigned char title[] = "\x0cVerify Print";
       // NewControl gives back no status to compare with the control, so this entry answers true
       // and is judged by the escaped exception and the live counts alone.
       DisposeControl(NewControl(s.window, &kBounds, title, true, 0, 0, 1, checkBoxProc, 0));
       return true;
     }},
    {"EmbedControl",
     [](const Scene& s) {
       ControlRef made = nullptr;
       // Without a control there is nothing to embed. That failure is judged by the entry for
       // CreateUserPaneControl, so here it counts as sound.
       if (CreateUserPaneControl(s.window, &kBounds, 0, &made) != noErr) return true;
       // Embedded or not, the control is where its embedder lists it.
       EmbedControl(made, s.pane);
       // The embedder is asked for rather than taken to be s.pane, because EmbedControl may have
       // failed and left the control where it was. Either way the control and its embedder must
       // agree: the one that GetSuperControl names has to list it.
       ControlRef super = nullptr;
       GetSuperControl(made, &super);
       UInt16 count = 0;
       CountSubControls(super, &count);
       bool listed = false;
       // Subcontrols are numbered from 1, so the loop runs up to and including count. With a count
       // of 0 it is not entered and listed stays false.
       for (UInt16 i = 1; i <= count; ++i) {
         ControlRef child = nullptr;
         GetIndexedSubControl(super, i, &child);
         listed = listed || child == made;
       }
       DisposeControl(made);
       return listed;
     }},
    {"SetControlTitle",
     [](const Scene& s) {
       const unsigned char title[] = "\x0cVerify Print";
       SetControlTitle(s.button, title);
       return true;
     }},
    {"SetControlTitleWithCFString",
     [](const Scene& s) {
       SetControlTitleWithCFString(s.button, s.text);
       return true;
     }},
    {"GetControlData",
     [](const Scene& s) {
       CFStringRef got = nullptr;
       OSErr status = GetControlData(s.field, 0, kControlEditTextCFStringTag, sizeof got, &got, nullptr);
       // GetControlData hands over a string reference of its own for this tag, so it is released
       // here; otherwise each successful run would raise the CF count.
       if (got) CFRelease(got);
       return (status == noErr) == (got != nullptr);
     }},
    {"SetControlData",
     [](const Scene& s) {
       // The data for this tag is the reference itself, so the call gets the address of a
       // CFStringRef and the size of a pointer, not characters and their length.
       CFStringRef text = s.text;
       SetControlData(s.field, 0, kControlEditTextCFStringTag, sizeof text, &text);
       return true;
     }},
    {"HandleControlKey",
     [](const Scene& s) {
       HandleControlKey(s.field, 0, 'x', 0);
       return true;
     }},
    {"HIViewSimulateClick",
     [](const Scene& s) {
       HIViewSimulateClick(s.button, kControlNoPart, 0, nullptr);
       return true;
     }},
    {"ProcessHICommandInWindow",
     [](const Scene& s) {
       HICommand paste{};
       // Paste has both ends ready from SetUp: the edit field has the keyboard focus and the
       // clipboard holds s.paste.
       paste.commandID = kHICommandPaste;
       ProcessHICommandInWindow(s.window, &paste);
       return true;
     }},
    {"HostSetClipboardText",
     [](const Scene& s) {
       HostSetClipboardText(s.text);
       // The copy is made with the throw still armed, and a null result counts as unsound, so
       // reading the clipboard is expected to succeed in every run.
       CFStringRef back = HostCopyClipboardText();
       // The clipboard holds the text or, when it could not take it, what it held before.
       bool sound = back && (CFEqual(back, s.text) || CFEqual(back, s.paste));
       if (back) CFRelease(back);
       // Puts the usual text back for the next run and for later entries. This call is also made
       // with the throw armed; should it not take the text, the clipboard still holds one of the
       // two that the check above accepts.
       HostSetClipboardText(s.paste);
       return sound;
     }},
    {"CreateEvent, SetEventParameter and SendEventToEventTarget",
     [](const Scene& s) {
       EventRef event = nullptr;
       if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event) != noErr) return true;
       HICommand command{};
       // The status is not looked at: if the parameter could not be stored, the event is sent
       // without it, and the dispatch must bear that too without an exception.
       SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
       SendEventToEventTarget(event, GetControlEventTarget(s.button));
       ReleaseEvent(event);
       return true;
     }},
    {"NewEventHandlerUPP and InstallEventHandler",
     [](const Scene& s) {
       EventHandlerUPP routine = NewEventHandlerUPP(EndEvent);
       const EventTypeSpec types[] = {{kEventClassCommand, kEventCommandProcess}};
       EventHandlerRef handler = nullptr;
       OSStatus status =
           InstallEventHandler(GetControlEventTarget(s.field), routine, 1, types, nullptr, &handler);
       // The handler goes before the routine it refers to, so no installed handler is left
       // pointing at a disposed UPP. No event is sent in between, so EndEvent itself does not run
       // here.
       if (handler) RemoveEventHandler(handler);
       DisposeEventHandlerUPP(routine);
       return (status == noErr) == (handler != nullptr);
     }},
    {"CreateNewMenu and AppendMenuItemTextWithCFString",
     [](const Scene& s) {
       MenuRef menu = nullptr;
       if (CreateNewMenu(1, 0, &menu) != noErr) return true;
       MenuItemIndex item = 0;
       OSStatus status = AppendMenuItemTextWithCFString(menu, s.text, 0, 0, &item);
       // Item numbers start at 1, so a successful append to the new menu gives one item with index
       // 1. A failed append must leave the menu empty, not with an item that is only half made.
       bool sound = status == noErr ? CountMenuItems(menu) == 1 && item == 1 : CountMenuItems(menu) == 0;
       ReleaseMenu(menu);
       return sound;
     }},
    {"CreateStandardAlert and RunStandardAlert",
     [](const Scene& s) {
       DialogRef alert = nullptr;
       if (CreateStandardAlert(kAlertStopAlert, s.text, s.text, nullptr, &alert) != noErr) return true;
       // RunStandardAlert disposes of the dialog when it is done, so the entry has nothing of its
       // own to release.
       RunStandardAlert(alert, nullptr, nullptr);
       return true;
     }},
    {"PTCopyRecordedAlertMessages",
     [](const Scene&) {
       CFArrayRef messages = PTCopyRecordedAlertMessages();
       // All of them, or none: never a list that lacks one.
       bool sound = !messages || CFArrayGetCount(messages) >= 1;
       if (messages) CFRelease(messages);
       return sound;
     }},
    {"GetApplicationEventTarget", [](const Scene&) { return GetApplicationEventTarget() != nullptr; }},
};

class ToolboxBoundaryTest : public ToolboxTest {
 protected:
  // The base class comes first because it makes the window that the controls, the handlers and the
  // focus need. All of this happens before a throw is armed, so the runs count only the calls of
  // the entry under test.
  void SetUp() override {
    ToolboxTest::SetUp();
    scene_.window = window;
    scene_.text = text_.get();
    scene_.field = makeEditField();
    scene_.pane = makeUserPane();
    scene_.button = makePushButton();
    ASSERT_TRUE(scene_.field && scene_.pane && scene_.button);
    // Every click and command goes through two handlers of the chain.
    routine_ = NewEventHandlerUPP(PassEvent);
    const EventTypeSpec types[] = {{kEventClassControl, kEventControlHit},
                                   {kEventClassCommand, kEventCommandProcess}};
    // The handler references are not asked for, so this test never removes the handlers itself. An
    // event sent to the button meets PassEvent there and is passed along the chain to the window's
    // copy.
    ASSERT_EQ(noErr, InstallEventHandler(GetControlEventTarget(scene_.button), routine_, 2, types, nullptr,
                                         nullptr));
    ASSERT_EQ(noErr, InstallEventHandler(GetWindowEventTarget(window), routine_, 2, types, nullptr, nullptr));
    SetKeyboardFocus(window, scene_.field, kControlEditTextPart);
    scene_.paste = paste_.get();
    HostSetClipboardText(scene_.paste);
    // One alert recorded, so that the copy has something to copy.
    DialogRef alert = nullptr;
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertNoteAlert, text_.get(), nullptr, nullptr, &alert));
    RunStandardAlert(alert, nullptr, nullptr);
  }
  void TearDown() override {
    DisposeEventHandlerUPP(routine_);
    ToolboxTest::TearDown();
  }

  // Both strings are made when the fixture is constructed, before SetUp, and released when it is
  // destroyed, after TearDown. They therefore exist for as long as scene_ refers to them.
  CFRef<CFStringRef> text_ = StringOf("Verify Print");
  CFRef<CFStringRef> paste_ = StringOf("paste");
  EventHandlerUPP routine_ = nullptr;
  Scene scene_;
};

TEST_F(ToolboxBoundaryTest, EachEntryFailsWithAStatusWhenNewThrows) {
  boundary::ExpectEachEntryFailsCleanly(kEntries, scene_);
}

// A control template read from the current resource file makes a control, or none.
TEST_F(ToolboxBoundaryTest, GetNewControlFailsWithAStatusWhenNewThrows) {
  // The resource file below is named after this executable name, which is how the bundle's
  // resource map is found. Its template 128 describes an edit field with the same bounds as
  // kBounds, and gives it a title and a text so that strings have to be built.
  TempBundle folder("Templates.bundle", "<key>CFBundleExecutable</key><string>Pane</string>");
  folder.write(
      "Contents/Resources/Pane.rsrc",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>CNTL</key><dict>"
      "<key>128</key><dict><key>kind</key><string>editText</string><key>bounds</key><array>"
      "<integer>0</integer><integer>0</integer><integer>20</integer><integer>100</integer></array>"
      "<key>title</key><string>Name</string><key>text</key><string>Ann Lee</string></dict></dict>"
      "</dict></plist>");
  auto bundle = folder.create();
  // The map is opened once, before any throw is armed, and closed after the last run. The number
  // of open resource files is thus the same before and after each run.
  ResFileRefNum map = CFBundleOpenBundleResourceMap(bundle.get());
  ASSERT_NE(map, kResFileNotOpened);
  long runs = 0, failed = 0;
  EXPECT_TRUE(EachNewThrowing(
      [&] {
        ControlRef control = GetNewControl(128, window);
        // GetNewControl returns no status, so the outcome is read from ResError, and before
        // DisposeControl is called, so that the value is the one GetNewControl left.
        bool sound = (control != nullptr) == (ResError() == noErr);
        DisposeControl(control);
        return sound;
      },
      runs, failed))
      << "an exception left GetNewControl when operator new number " << runs << " threw";
  EXPECT_EQ(failed, 0) << "run " << failed;
  CFBundleCloseBundleResourceMap(bundle.get(), map);
}

}  // namespace

namespace {

// Code that the toolbox calls back (a pane's key filter and event handlers, the host's
// presenters) and that throws.
ControlKeyFilterResult ThrowingFilter(ControlRef, SInt16*, SInt16*, EventModifiers*) {
  throw std::runtime_error("key filter");
}
OSStatus ThrowingHandler(EventHandlerCallRef, EventRef, void*) {
  throw std::runtime_error("event handler");
}
DialogItemIndex ThrowingAlertPresenter(AlertType, CFStringRef, CFStringRef, void*) {
  throw std::runtime_error("alert presenter");
}
void ThrowingBeepPresenter(short, void*) {
  throw std::runtime_error("beep presenter");
}

// What an exception thrown by called-back code does at the C boundary: the entry that
// called it fails as a C function does, and the exception goes no further.
TEST_F(ToolboxBoundaryTest, ThrowingCodeCalledBackStaysBehindTheEntry) {
  ControlRef field = scene_.field;
  ControlKeyFilterUPP filter = ThrowingFilter;
  // For this tag the data is the filter's function pointer, passed by address like the string
  // reference in the table above. From here on a key sent to the field goes through
  // ThrowingFilter.
  ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter));
  EventHandlerUPP routine = NewEventHandlerUPP(ThrowingHandler);
  const EventTypeSpec types[] = {{kEventClassControl, kEventControlHit},
                                 {kEventClassCommand, kEventCommandProcess}};
  // Handlers installed later on a target are called first, so ThrowingHandler meets the event
  // before the PassEvent installed in SetUp.
  ASSERT_EQ(noErr,
            InstallEventHandler(GetControlEventTarget(scene_.button), routine, 2, types, nullptr, nullptr));
  HostSetAlertPresenter(ThrowingAlertPresenter, nullptr);
  HostSetBeepPresenter(ThrowingBeepPresenter, nullptr);

  // Despite its name, failed answers true when the entry behaved as expected. For most cases that
  // is an error result, but for the simulated click it is noErr, and SysBeep has no result, so
  // there only the absence of an exception counts.
  const struct {
    const char* entry;
    bool (*failed)(const Scene& scene);
  } kCases[] = {
      {"HandleControlKey",
       [](const Scene& s) { return HandleControlKey(s.field, 0, 'x', 0) == kControlNoPart; }},
      {"HIViewSimulateClick",
       [](const Scene& s) {
         // The click itself happened; the handler's failure stays with it.
         return HIViewSimulateClick(s.button, kControlNoPart, 0, nullptr) == noErr;
       }},
      {"SendEventToEventTarget",
       [](const Scene& s) {
         EventRef event = nullptr;
         CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
         OSStatus status = SendEventToEventTarget(event, GetControlEventTarget(s.button));
         ReleaseEvent(event);
         // eventNotHandledErr is ruled out as well, since it would mean that no handler took the
         // event, and the handler's failure would be lost.
         return status != noErr && status != eventNotHandledErr;
       }},
      {"RunStandardAlert",
       [](const Scene& s) {
         DialogRef alert = nullptr;
         CreateStandardAlert(kAlertStopAlert, s.text, nullptr, nullptr, &alert);
         return RunStandardAlert(alert, nullptr, nullptr) != noErr;
       }},
      {"SysBeep",
       [](const Scene&) {
         SysBeep(10);
         return true;
       }},
  };
  for (const auto& c : kCases) {
    // Reset for each case: if an exception does get out, the assignment never happens, and the
    // stale answer of the case before cannot pass for this one.
    bool failed = false;
    EXPECT_NO_THROW(failed = c.failed(scene_)) << c.entry;
    EXPECT_TRUE(failed) << c.entry;
  }
  // The field was made without text, so it must still be empty: a filter that throws counts as
  // refusing the key, not as letting the x through.
  EXPECT_EQ(textOf(field), "") << "the filtered key reached the field";
  DisposeEventHandlerUPP(routine);
}

}  // namespace
