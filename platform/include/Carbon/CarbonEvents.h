/*
 * CarbonEvents.h - events, event targets and handler chains.
 *
 * An event sent to a control's target runs that target's handlers (the one installed
 * last first); a handler's -9874 (eventNotHandledErr) lets the event go on to the next
 * handler, then to the embedders' targets, the window's and the application's, where
 * the host's own handling comes last. Any other result ends the event.
 */
#ifndef PLATFORM_CARBONEVENTS_H
#define PLATFORM_CARBONEVENTS_H

#include <Carbon/MacTypes.h>

CF_EXTERN_C_BEGIN

typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;

typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef inHandlerCallRef, EventRef inEvent,
                                        void* inUserData);
/* A handler routine, made by NewEventHandlerUPP and given back with DisposeEventHandlerUPP. */
typedef struct OpaqueEventHandlerUPP* EventHandlerUPP;

typedef UInt32 EventParamName;
typedef UInt32 EventParamType;
typedef double EventTime;
typedef UInt32 EventAttributes;

typedef struct EventTypeSpec {
  UInt32 eventClass;
  UInt32 eventKind;
} EventTypeSpec;

enum {
  eventNotHandledErr = -9874,
  eventParameterNotFoundErr = -9870,
  eventInternalErr = -9868,
  errAEBufferTooSmall = -1741
};
enum {
  kEventClassControl = 'cntl',
  kEventClassCommand = 'cmds',
  kEventClassKeyboard = 'keyb',
  kEventClassWindow = 'wind'
};
enum { kEventControlHit = 1, kEventCommandProcess = 1 };
enum {
  kEventParamDirectObject = '----',
  kEventParamControlPart = 'cprt',
  kEventParamKeyModifiers = 'kmod',
  typeControlRef = 'ctrl',
  typeHICommand = 'hcmd',
  typeControlPartCode = 'cprt',
  typeUInt32 = 'magn',
  typeWildCard = '****'
};

/* Commands carried by 'cmds' events as the direct object (type 'hcmd'). */
enum {
  kHICommandCut = 'cut ',
  kHICommandCopy = 'copy',
  kHICommandPaste = 'past',
  kHICommandSelectAll = 'sall',
  kHICommandOK = 'ok  ',
  kHICommandCancel = 'not!'
};
typedef struct HICommand {
  UInt32 attributes;
  UInt32 commandID;
  struct {
    MenuRef menuRef;
    UInt16 menuItemIndex;
  } menu;
} HICommand;

CF_EXPORT EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine);
CF_EXPORT void DisposeEventHandlerUPP(EventHandlerUPP userUPP);

CF_EXPORT EventTargetRef GetControlEventTarget(ControlRef inControl);
CF_EXPORT EventTargetRef GetWindowEventTarget(WindowRef inWindow);
CF_EXPORT EventTargetRef GetApplicationEventTarget(void);

/* outRef may be null. The installation ends with RemoveEventHandler or with its target. */
CF_EXPORT OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler,
                                       ItemCount inNumTypes, const EventTypeSpec* inList, void* inUserData,
                                       EventHandlerRef* outRef);
CF_EXPORT OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef);
/* Runs the rest of the chain for the event that inCallRef's handler is handling. */
CF_EXPORT OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);

CF_EXPORT OSStatus CreateEvent(CFAllocatorRef inAllocator, UInt32 inClassID, UInt32 inKind, EventTime inWhen,
                               EventAttributes inAttributes, EventRef* outEvent);
CF_EXPORT EventRef RetainEvent(EventRef inEvent);
CF_EXPORT void ReleaseEvent(EventRef inEvent);
CF_EXPORT UInt32 GetEventClass(EventRef inEvent);
CF_EXPORT UInt32 GetEventKind(EventRef inEvent);
CF_EXPORT OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType,
                                     ByteCount inSize, const void* inDataPtr);
/* eventParameterNotFoundErr when absent or of another type (typeWildCard takes any); the
 * bytes are copied when they fit inBufferSize, else errAEBufferTooSmall. outActualType,
 * outActualSize and outData may be null. */
CF_EXPORT OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                                     EventParamType* outActualType, ByteCount inBufferSize,
                                     ByteCount* outActualSize, void* outData);
/* Sends to inTarget and up the chain described above. */
CF_EXPORT OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget);
/* Sends a 'cmds' kind 1 event to the window's focused control (or the window when none);
 * when nobody ends it, a focused edit field performs Cut, Copy, Paste and Select All
 * with the host's clipboard. */
CF_EXPORT OSStatus ProcessHICommandInWindow(WindowRef inWindow, const HICommand* inCommand);

CF_EXTERN_C_END

#endif
