// LPRCheck.h - whether the printer-information ticket names an lpd: printer.
#pragma once

#include <PrintCore/PMCore.h>

// 'IsLPRPrinter()' - False when the ticket's printer address names a "Printer URI" that
// does not begin with "lpd:"; true otherwise, also when no address can be found. The
// caller keeps the ticket.
Boolean IsLPRPrinter(PMTicketRef printerInfo);
