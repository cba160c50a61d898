// EventsTest.cpp - events, parameters, handler chains and the way an event travels.
#include <string>
#include <vector>

#include "ToolboxFixture.h"

namespace {

// A handler that notes its name and answers a fixed result, optionally after passing the
// event on itself.
struct Step {
  std::string name;
  OSStatus result;
  bool callNext = false;
  // Not owned: it points to the list in which the handlers of one test note their order.
  std::vector<std::string>* trace = nullptr;
  // Starts at 1, which is neither noErr nor eventNotHandledErr, so a test can see that a real
  // answer was stored.
  OSStatus nextResult = 1;
};

// The data pointer is the Step given at installation, so that Step has to live as long as events
// can reach the handler. The name is noted before the event is passed on, which makes the trace
// show the order in which handlers are entered.
OSStatus stepHandler(EventHandlerCallRef next, EventRef event, void* data) {
  auto* step = static_cast<Step*>(data);
  step->trace->push_back(step->name);
  if (step->callNext) step->nextResult = CallNextEventHandler(next, event);
  return step->result;
}

// Shared frame for the handler tests: install() ties a named Step to a target, send() delivers one
// new event and returns the final answer, and trace shows which handlers ran and in what order.
class EventsTest : public ToolboxTest {
 protected:
  void SetUp() override {
    ToolboxTest::SetUp();
    upp = NewEventHandlerUPP(stepHandler);
  }
  void TearDown() override {
    // Handlers on the application target do not go away with the test's window. They are removed
    // here, while the Steps they point to still exist; the routine and the fixture follow.
    for (EventHandlerRef ref : installed) RemoveEventHandler(ref);
    DisposeEventHandlerUPP(upp);
    ToolboxTest::TearDown();
  }
  Step& install(EventTargetRef target, const char* name, OSStatus result,
                UInt32 eventClass = kEventClassControl, UInt32 kind = kEventControlHit) {
    // Each Step has its own allocation, so its address stays the same when the vector grows. The
    // handler's data pointer and the reference returned to the test both depend on that.
    steps.push_back(std::make_unique<Step>(Step{name, result, false, &trace}));
    const EventTypeSpec eventType{eventClass, kind};
    EventHandlerRef ref = nullptr;
    // An ASSERT would not compile here, because it returns without a value and this method must
    // return a Step.
    EXPECT_EQ(noErr, InstallEventHandler(target, upp, 1, &eventType, steps.back().get(), &ref));
    installed.push_back(ref);
    return *steps.back();
  }
  // Makes a new event for each call and gives back the single reference it owns, after the answer
  // has been saved.
  OSStatus send(EventTargetRef target, UInt32 eventClass = kEventClassControl,
                UInt32 kind = kEventControlHit) {
    EventRef event = nullptr;
    EXPECT_EQ(noErr, CreateEvent(nullptr, eventClass, kind, 0, 0, &event));
    OSStatus result = SendEventToEventTarget(event, target);
    ReleaseEvent(event);
    return result;
  }

  EventHandlerUPP upp = nullptr;
  std::vector<std::unique_ptr<Step>> steps;
  std::vector<EventHandlerRef> installed;
  std::vector<std::string> trace;
};

}  // namespace

TEST_F(EventsTest, ParametersAreCopiedInAndOut) {
  EventRef event = nullptr;
  ASSERT_EQ(noErr, CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &event));
  EXPECT_EQ(static_cast<UInt32>(kEventClassControl), GetEventClass(event));
  EXPECT_EQ(static_cast<UInt32>(kEventControlHit), GetEventKind(event));
  ControlRef button = makePushButton();
  // The parameter's value is the control reference, so the address of the variable is passed with
  // the size of a pointer.
  ASSERT_EQ(noErr, SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof button, &button));
  ControlRef got = nullptr;
  EventParamType type = 0;
  ByteCount size = 0;
  ASSERT_EQ(noErr, GetEventParameter(event, kEventParamDirectObject, typeControlRef, &type, sizeof got, &size,
                                     &got));
  EXPECT_EQ(button, got);
  EXPECT_EQ(static_cast<EventParamType>(typeControlRef), type);
  EXPECT_EQ(sizeof(ControlRef), size);
  // A 32-bit sized buffer cannot take a 64-bit reference.
  UInt32 half = 0;
  EXPECT_EQ(errAEBufferTooSmall, GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr,
                                                   sizeof half, nullptr, &half));
  // The type is part of the lookup: the direct object is there, but as a control reference, so
  // asking for a command finds nothing.
  EXPECT_EQ(eventParameterNotFoundErr, GetEventParameter(event, kEventParamDirectObject, typeHICommand,
                                                         nullptr, sizeof got, nullptr, &got));
  // This parameter was never set, and the answer is the same as for a wrong type.
  EXPECT_EQ(eventParameterNotFoundErr, GetEventParameter(event, kEventParamControlPart, typeControlPartCode,
                                                         nullptr, 2, nullptr, &half));
  // The wildcard takes the parameter whatever its type is.
  EXPECT_EQ(noErr, GetEventParameter(event, kEventParamDirectObject, typeWildCard, &type, sizeof got, nullptr,
                                     &got));
  EXPECT_EQ(paramErr, GetEventParameter(nullptr, kEventParamDirectObject, typeControlRef, nullptr, sizeof got,
                                        nullptr, &got));
  EXPECT_EQ(paramErr, SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof got, nullptr));
  // RetainEvent returns the same event and adds a reference to the one from CreateEvent, so it
  // takes both releases below to end it.
  EXPECT_EQ(event, RetainEvent(event));
  ReleaseEvent(event);
  ReleaseEvent(event);
  EXPECT_EQ(0u, GetEventClass(event));  // gone
  EXPECT_EQ(paramErr, CreateEvent(nullptr, 1, 1, 0, 0, nullptr));
}

TEST_F(EventsTest, LastInstalledRunsFirstAndNotHandledGoesOn) {
  EventTargetRef target = GetControlEventTarget(makePushButton());
  install(target, "first", eventNotHandledErr);
  install(target, "second", eventNotHandledErr);
  install(target, "third", eventNotHandledErr);
  // Nobody in the chain takes the event, so the sender gets eventNotHandledErr after all three
  // have seen it.
  EXPECT_EQ(eventNotHandledErr, send(target));
  EXPECT_EQ((std::vector<std::string>{"third", "second", "first"}), trace);
}

TEST_F(EventsTest, AnyOtherResultEndsTheEvent) {
  EventTargetRef target = GetControlEventTarget(makePushButton());
  // A success, an error and a plain 1 all end the event alike, and each reaches the sender
  // unchanged. Only eventNotHandledErr lets it go on.
  for (OSStatus ending : {OSStatus{noErr}, OSStatus{paramErr}, OSStatus{1}}) {
    trace.clear();
    // Takes away the handlers of the previous round; clearing the list keeps TearDown from
    // removing them a second time.
    for (EventHandlerRef ref : installed) RemoveEventHandler(ref);
    installed.clear();
    // Installed first and so next in line after "ender": its name in the trace would mean that the
    // event had gone on.
    install(target, "last", noErr);
    install(target, "ender", ending);
    EXPECT_EQ(ending, send(target));
    EXPECT_EQ((std::vector<std::string>{"ender"}), trace);
  }
}

TEST_F(EventsTest, OnlyListedEventTypesReachAHandler) {
  EventTargetRef target = GetControlEventTarget(makePushButton());
  install(target, "commands", noErr, kEventClassCommand, kEventCommandProcess);
  EXPECT_EQ(eventNotHandledErr, send(target, kEventClassControl, kEventControlHit));
  // The class fits but the kind does not; a handler is called only if both match an entry of its
  // list.
  EXPECT_EQ(eventNotHandledErr, send(target, kEventClassCommand, 2));
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(noErr, send(target, kEventClassCommand, kEventCommandProcess));
  EXPECT_EQ(1u, trace.size());

  // Several types in one list.
  const EventTypeSpec specs[] = {{kEventClassControl, kEventControlHit}, {kEventClassCommand, 2}};
  Step both{"both", noErr, false, &trace};
  EventHandlerRef ref = nullptr;
  ASSERT_EQ(noErr, InstallEventHandler(target, upp, 2, specs, &both, &ref));
  installed.push_back(ref);
  EXPECT_EQ(noErr, send(target, kEventClassControl, kEventControlHit));
  EXPECT_EQ(noErr, send(target, kEventClassCommand, 2));
  // The first name is left from the send further up. The other two show one installation serving
  // both of its event types.
  EXPECT_EQ((std::vector<std::string>{"commands", "both", "both"}), trace);
}

TEST_F(EventsTest, EventsGoOnToEmbeddersWindowAndApplication) {
  ControlRef pane = makeUserPane();
  ControlRef button = makePushButton();
  ASSERT_EQ(noErr, EmbedControl(button, pane));
  install(GetApplicationEventTarget(), "application", eventNotHandledErr);
  install(GetWindowEventTarget(window), "window", eventNotHandledErr);
  install(GetControlEventTarget(root), "root", eventNotHandledErr);
  install(GetControlEventTarget(pane), "pane", eventNotHandledErr);
  install(GetControlEventTarget(button), "button", eventNotHandledErr);
  // Each handler declines, so the event walks the whole way: from the button through its embedders
  // to the window and then the application.
  EXPECT_EQ(eventNotHandledErr, send(GetControlEventTarget(button)));
  EXPECT_EQ((std::vector<std::string>{"button", "pane", "root", "window", "application"}), trace);
  trace.clear();
  // The way leads only outwards: an event sent to the window does not reach the controls inside
  // it.
  EXPECT_EQ(eventNotHandledErr, send(GetWindowEventTarget(window)));
  EXPECT_EQ((std::vector<std::string>{"window", "application"}), trace);
}

TEST_F(EventsTest, CallNextRunsTheRestOfTheChainOnce) {
  EventTargetRef target = GetControlEventTarget(makePushButton());
  install(GetApplicationEventTarget(), "host", noErr);
  install(target, "inner", eventNotHandledErr);
  Step& outer = install(target, "outer", eventNotHandledErr);
  // install() returns the very Step that the handler reads, so it can still be changed after the
  // installation.
  outer.callNext = true;
  // The rest ran inside the outer handler, which then lets the event go on: nothing
  // runs twice, and the outer handler's answer is the event's.
  EXPECT_EQ(eventNotHandledErr, send(target));
  // The noErr comes from "host" on the application target, after "inner" has declined. So the call
  // covers the rest of the event's way, not just the handlers of this control.
  EXPECT_EQ(noErr, outer.nextResult);
  EXPECT_EQ((std::vector<std::string>{"outer", "inner", "host"}), trace);
  EXPECT_EQ(paramErr, CallNextEventHandler(nullptr, nullptr));
}

TEST_F(EventsTest, RemovedHandlersAndDisposedRoutinesAreHandledSafely) {
  ControlRef button = makePushButton();
  EventTargetRef target = GetControlEventTarget(button);
  install(target, "kept", noErr);
  install(target, "removed", noErr);
  ASSERT_EQ(noErr, RemoveEventHandler(installed.back()));
  // A reference is good for one removal; the second try is refused. Dropping it from the list then
  // keeps TearDown from trying again.
  EXPECT_EQ(paramErr, RemoveEventHandler(installed.back()));
  installed.pop_back();
  EXPECT_EQ(noErr, send(target));
  EXPECT_EQ((std::vector<std::string>{"kept"}), trace);

  // The installation keeps working after its routine is disposed of.
  EventHandlerUPP routine = NewEventHandlerUPP(stepHandler);
  Step late{"late", noErr, false, &trace};
  const EventTypeSpec eventType{kEventClassControl, kEventControlHit};
  // No reference is asked for, so neither the test nor TearDown can remove this installation.
  ASSERT_EQ(noErr, InstallEventHandler(target, routine, 1, &eventType, &late, nullptr));
  DisposeEventHandlerUPP(routine);
  EXPECT_EQ(noErr, send(target));
  // "late" is the newest handler and ends the event, so "kept" does not run and "late" is the last
  // name in the trace.
  EXPECT_EQ("late", trace.back());
  DisposeControl(button);  // ends the installation that has no reference
}

TEST_F(EventsTest, InstallRefusesBadArguments) {
  EventTargetRef target = GetControlEventTarget(makePushButton());
  const EventTypeSpec eventType{kEventClassControl, kEventControlHit};
  int bogus = 0;
  // Starts as a value that is not null, so the check below shows that a failed installation clears
  // the reference.
  EventHandlerRef ref = reinterpret_cast<EventHandlerRef>(&bogus);
  EXPECT_EQ(paramErr, InstallEventHandler(nullptr, upp, 1, &eventType, nullptr, &ref));
  EXPECT_EQ(nullptr, ref);
  EXPECT_EQ(paramErr, InstallEventHandler(target, nullptr, 1, &eventType, nullptr, &ref));
  EXPECT_EQ(paramErr, InstallEventHandler(target, upp, 1, nullptr, nullptr, &ref));
  // An address that is not null but belongs to no target is refused just like a null one.
  EXPECT_EQ(paramErr,
            InstallEventHandler(reinterpret_cast<EventTargetRef>(&bogus), upp, 1, &eventType, nullptr, &ref));
  EXPECT_EQ(nullptr, NewEventHandlerUPP(nullptr));
  EXPECT_EQ(paramErr, RemoveEventHandler(nullptr));
  EXPECT_EQ(nullptr, GetControlEventTarget(nullptr));
  EXPECT_EQ(nullptr, GetWindowEventTarget(nullptr));
  EXPECT_EQ(paramErr, SendEventToEventTarget(nullptr, target));
  // Returns no status, so the check is simply that the test gets past this call.
  DisposeEventHandlerUPP(nullptr);
}
