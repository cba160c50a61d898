// PrinterQueries.h - the server's destinations asked over a ServerConnection with our own
// IPP requests (Get-Printer-Attributes, CUPS-Get-Default, CUPS-Get-Printers): every answer
// read by ServerExchange, so bounded in time and size whatever the server sends.
#pragma once

#include <string>
#include <vector>

#include "LpOptions.h"
#include "ServerConnection.h"

namespace host {

// What the server says of one queue or class.
struct PrinterFacts {
  std::string name;        // as the server spells it
  std::string deviceURI;   // "" when the server did not say
  bool isDefault = false;  // the server's default (CUPS-Get-Printers only)
  // The queue's job defaults as lp options ("sides-default" as sides=...), as lp sends
  // them beneath the saved and the given ones.
  SavedOptions defaults;
};

enum class QueryOutcome {
  Found,     // the server answered with the destination
  NotFound,  // the server answered that there is none (reason: its words)
  Refused,   // the server refused the question (reason: its words)
  Failed,    // no answer as a server gives (reason: what went wrong)
};

// 'AskPrinter()' - The queue or class named queue (Get-Printer-Attributes), or for "" the
// server's default (CUPS-Get-Default).
QueryOutcome AskPrinter(ServerConnection& connection, const std::string& queue, PrinterFacts& facts,
                        std::string& reason);

// 'AskPrinters()' - Every queue and class of the server (CUPS-Get-Printers), at most limit
// (0: all). False with reason when the server gave no such answer.
bool AskPrinters(ServerConnection& connection, std::vector<PrinterFacts>& printers, std::string& reason,
                 int limit = 0);

}  // namespace host
