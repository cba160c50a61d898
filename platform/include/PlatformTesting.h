/*
 * PlatformTesting.h - hooks for tests: live-object counts, allocation failures, and the
 * alerts and beeps recorded while no presenter is installed.
 */
#ifndef PLATFORM_PLATFORMTESTING_H
#define PLATFORM_PLATFORMTESTING_H

#include <Carbon/Carbon.h>
#include <PrintCore/PMCore.h>

CF_EXTERN_C_BEGIN

/* Number of CF objects alive now (immortal constants excluded). */
CF_EXPORT CFIndex PTGetLiveObjectCount(void);
/* Number of live toolbox objects: windows, controls, menus, events, handler routines,
 * installed handlers and alerts. */
CF_EXPORT CFIndex PTGetLiveToolboxObjectCount(void);
/* Make the nth platform allocation from now fail (1: the next one); 0 turns it off.
 * Counts CFAllocatorAllocate on every allocator and every CF object creation. */
CF_EXPORT void PTFailAllocationAfter(CFIndex n);
/* Allocations made since the last PTFailAllocationAfter or PTResetAllocationCount. */
CF_EXPORT CFIndex PTGetAllocationCount(void);
CF_EXPORT void PTResetAllocationCount(void);

/* Plug-in instances registered for factoryID. */
CF_EXPORT CFIndex PTGetInstanceCountForFactory(CFUUIDRef factoryID);

/* Resource files: how many are open, and the template that a control made from resType
 * and resID would use now (borrowed; null with ResError resNotFound when the current
 * file's chain has none). */
CF_EXPORT CFIndex PTGetOpenResourceFileCount(void);
CF_EXPORT CFDictionaryRef PTFindResourceTemplate(ResType resType, SInt16 resID);

/* Recorded beeps and alerts (only while no presenter is installed). */
CF_EXPORT CFIndex PTGetBeepCount(void);
/* New array of the recorded alert messages, oldest first. */
CF_EXPORT CFArrayRef PTCopyRecordedAlertMessages(void);
CF_EXPORT AlertType PTGetLastAlertType(void);
CF_EXPORT void PTResetRecorded(void);

/* Make the session's data lookup for key answer status together with object (either may
 * be 0/null), as a printing system in trouble might. */
CF_EXPORT void PTSessionSetDataResult(PMPrintSession session, CFStringRef key, OSStatus status,
                                      CFTypeRef object);
/* Remove the PPD dictionary from a ticket, so PMTicketGetPPDDict fails. */
CF_EXPORT void PTTicketRemovePPDDict(PMTicketRef ticket);
/* Make a session with neither tickets nor a PPD (new; PMRelease). */
CF_EXPORT PMPrintSession PTSessionCreateEmpty(void);
/* Make an empty ticket and its handle (released with the session it is put into, or with
 * PTTicketDispose). */
CF_EXPORT PMTicketRef PTTicketCreate(Boolean withPPDDict);
CF_EXPORT void PTTicketDispose(PMTicketRef ticket);
/* Number of print sessions and of tickets alive now (they are not CF objects). */
CF_EXPORT CFIndex PTGetLiveSessionCount(void);
CF_EXPORT CFIndex PTGetLiveTicketCount(void);
/* How long PMSessionCreateWithQueue waits in all for a server that stops answering (default 4.5
 * seconds); 0 or less restores the default. */
CF_EXPORT void PTSetServerTimeout(double seconds);

CF_EXTERN_C_END

#endif
