/*
 * HostServices.h - what the host application sets up for the platform layer: system
 * facts, preferred languages, the clipboard, and presenters for alerts and the beep.
 */
#ifndef PLATFORM_HOSTSERVICES_H
#define PLATFORM_HOSTSERVICES_H

#include <Carbon/Carbon.h>

CF_EXTERN_C_BEGIN

/* The value Gestalt('sysv') answers (default 0x1049: 10.4.9); a negative value makes the call fail. */
CF_EXPORT void HostSetSystemVersion(SInt32 packedVersion);
/* Parse "X.Y.Z" (each part 0-9 but X, which is 10 or more) into packed decimal; -1 when malformed. */
CF_EXPORT SInt32 HostParseSystemVersion(const char* text);
/* The value GetApplicationTextEncoding answers (default 0, Mac Roman). */
CF_EXPORT void HostSetApplicationTextEncoding(TextEncoding encoding);
/* Preferred localizations, most preferred first (e.g. "French", "fr"); null restores the
 * default (English). The array is retained. */
CF_EXPORT void HostSetPreferredLanguages(CFArrayRef languages);
CF_EXPORT CFArrayRef HostGetPreferredLanguages(void);

/* The clipboard that edit fields cut, copy and paste with. */
CF_EXPORT void HostSetClipboardText(CFStringRef text);
/* New string or null. */
CF_EXPORT CFStringRef HostCopyClipboardText(void);

/* Alert presenter: shows the alert modally and returns the item hit (1 for OK). */
typedef DialogItemIndex (*HostAlertPresenter)(AlertType type, CFStringRef message, CFStringRef explanation,
                                              void* context);
CF_EXPORT void HostSetAlertPresenter(HostAlertPresenter presenter, void* context);
typedef void (*HostBeepPresenter)(short duration, void* context);
CF_EXPORT void HostSetBeepPresenter(HostBeepPresenter presenter, void* context);

/* A count that changes whenever a control is made, embedded elsewhere, moved, resized,
 * shown, hidden, retitled, given a new static text or disposed of, in any window: a host
 * that keeps what it found among a window's controls (which there are, where, their
 * labels) knows by it when to look again. Values, enabling and an edit field's text leave
 * it as it is. */
CF_EXPORT UInt32 HostGetControlLayoutStamp(void);

CF_EXTERN_C_END

#endif
