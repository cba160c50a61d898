// SyncState.h - the pane's choices in the print-settings ticket: one string entry per
// option of the client "KorvaneFeatures", the option keyword holding the choice keyword,
// so that the entries reach the CUPS job as the PPD's own option names and choices.
#pragma once

#include "FeaturesContext.h"

namespace features {

// 'SyncState()' - ticketIntoPane: mark each option with the choice the ticket holds for
// it (unknown choices are ignored) and show the marks. Otherwise write each choice that
// differs from the PPD's default, or whose entry the ticket already has, so that a
// choice put back to the default reaches the ticket too. The ticket fetch's status.
OSStatus SyncState(FeaturesContext* context, PMPrintSession printSession, bool ticketIntoPane);

}  // namespace features
