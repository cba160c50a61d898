// PrintPortal.h - the print portal backend: org.freedesktop.impl.portal.Print on the
// session bus as org.freedesktop.impl.portal.desktop.korvane.
//
// PreparePrint shows the Print dialog (both panes, the printer, copies, pages) in a
// window program of its own, seeded from the application's settings, and answers the
// settings and page setup the application lays its pages out by, with a token. The
// window program then waits, holding the prepared job (the PIN among it) in its own
// memory; Print with the token hands it the application's document, and it sends the
// job by the dialog's own job path. A token is good for the application that prepared
// it, once, for a bounded time. Print without a token shows the dialog first.
#pragma once

namespace portal {

// 'RunPrintPortal()' - Own the bus name and serve until the name is lost or SIGTERM;
// the exit status (0, or 1 when the name could not be had).
int RunPrintPortal();

}  // namespace portal
