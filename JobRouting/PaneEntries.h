// PaneEntries.h - the pane's entries of the dialog-extension interface table.
#pragma once

#include <PrintCore/PMPrintingDialogExtensions.h>

// 'Prologue()' - Create the pane's record and report its identity and size. 0 or -9530.
OSStatus Prologue(PMPDEContext* context, OSType* creator, CFStringRef* userOptionKind, CFStringRef* title,
                  UInt32* maxH, UInt32* maxV);
// 'Initialize()' - Build the pane in parentUserPane. -9533 when refused, else 0.
OSStatus Initialize(PMPDEContext context, PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane,
                    PMPrintSession printSession);
// 'Sync()' - Move the pane's state into the ticket (false) or from it (true).
OSStatus Sync(PMPDEContext context, PMPrintSession printSession, Boolean syncDirection);
// 'GetSummaryText()' - New arrays of Summary titles and values, handed to the caller.
OSStatus GetSummaryText(PMPDEContext context, CFArrayRef* titleArray, CFArrayRef* summaryArray);
// 'Open()', 'Close()' - Nothing to do: 0 with a context, -9530 without.
OSStatus Open(PMPDEContext context);
OSStatus Close(PMPDEContext context);
// 'Terminate()' - Dispose of what the record holds and free it. 0 or -9530.
OSStatus Terminate(PMPDEContext context, OSStatus status);
