// PortalSettings.h - between the application's GTK print settings and the dialog: the
// settings a PreparePrint call brings become the window program's arguments, and the
// dialog's "prepared" record becomes the settings and page setup answered.
#pragma once

#include <glib.h>

#include <string>
#include <vector>

#include "PortalLink.h"

namespace portal {

// 'DialogArguments()' - The window program's arguments for the application's settings
// (an a{sv} of GTK print-settings keys, values as strings; may be null): printer (-d,
// only when knownPrinter says the server has it), n-copies (-n), print-pages and
// page-ranges (-o page-ranges=, counted from 1), duplex (-o sides=), collate (-o
// multiple-document-handling=), reverse (-o outputorder=), number-up, by the rules of the
// dialog's own job settings (JobSettingRules.h). Keys it does not know, and values that are not what GTK
// writes, are left out: the dialog then starts from the destination's own settings.
std::vector<std::string> DialogArguments(GVariant* settings, bool (*knownPrinter)(const std::string& name));

// 'AnsweredSettings()' / 'AnsweredPageSetup()' - The "setting." and "page." fields of a
// prepared record as the a{sv} the portal answers (settings: strings; page setup: the
// sizes and margins as doubles, the rest strings). Floating references.
GVariant* AnsweredSettings(const host::PortalRecord& prepared);
GVariant* AnsweredPageSetup(const host::PortalRecord& prepared);

}  // namespace portal
