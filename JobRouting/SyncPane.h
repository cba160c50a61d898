// SyncPane.h - the work of Sync for a known record, with the resource file already switched.
#pragma once

#include "JobRoutingContext.h"

// 'SyncPane()' - Sync's two directions (false: into the ticket; true: from it), then the
// routing choice handler. keepTicketEntries (into the ticket only) leaves the user name
// and PIN that the ticket already holds: a new pane's empty fields must not wipe them.
OSStatus SyncPane(JobRoutingContextPtr record, PMPrintSession printSession, Boolean syncDirection,
                  bool keepTicketEntries);
