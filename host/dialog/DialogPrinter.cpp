// DialogPrinter.cpp - the Printer choice: the CUPS destinations, and moving the dialog to
// another one. The panes end (Terminate) and are built again on the new queue's session,
// as the printing system does when the printer changes; what they held travels in the
// print-settings ticket.
#include "CFText.h"
#include "PrintDialog.h"
#include "ServerConnection.h"

namespace host {

std::vector<Destination> PrintDialog::destinations(std::string& problem,
                                                   const std::function<bool()>& cancelRequested,
                                                   int terminalFd) const {
  WaitStop stop = WaitStop::None;
  std::vector<Destination> list = ListDestinations(problem, LookupStops{cancelRequested, terminalFd}, &stop);
  if (stop == WaitStop::Cancelled || stop == WaitStop::Signal || stop == WaitStop::TerminalLost)
    problem = "the printer list was cancelled";
  return list;
}

std::string PrintDialog::printerName() const {
  return session_.offline() ? session_.printerID() : session_.destination().spelling();
}

std::string PrintDialog::choosePrinter(const std::string& spelling,
                                       const std::function<bool()>& cancelRequested, int terminalFd) {
  if (!window_) return "the dialog is closed";
  // Copies and Pages as typed go with the dialog to the new printer; a bad value stops
  // the move (its alert says why).
  if (!commitJobFields()) return "Copies or Pages hold a value that was refused";
  std::string error;
  Destination destination;
  FetchedPPD ppd;
  LookupStops stops{cancelRequested, terminalFd};
  WaitStop stop = WaitStop::None;
  if (FindDestination(spelling, destination, error, &ppd, stops, &stop) != DestinationLookup::Found) {
    if (stop == WaitStop::Cancelled || stop == WaitStop::Signal || stop == WaitStop::TerminalLost)
      return "the switch to \"" + spelling + "\" was cancelled";
    return error;
  }

  // What the panes hold goes into the ticket, and from there into the new session's.
  sync(false);
  std::map<std::string, std::string> carried = ticketEntries();
  bool wasOpen = currentPane() && currentPane()->open;
  endPanes(noErr);
  if (!session_.openFound(std::move(destination), ppd, error)) {
    startPanes();  // back on the old session, whose ticket still holds everything
    if (wasOpen) showPane(true);
    return error;
  }
  // The new destination's saved options first (an error leaves them out), then what the
  // dialog held, which the user chose later.
  std::string seedError;
  seedTicket(true, seedError);
  for (const auto& [key, value] : carried) {
    auto keyString = FromUtf8(key);
    auto valueString = FromUtf8(value);
    if (keyString && valueString)
      PMTicketSetCFString(session_.settingsTicket(), CFSTR("printdialog"), keyString.get(), valueString.get(),
                          false);
  }
  startPanes();
  if (wasOpen) showPane(true);
  showJobSettings();
  return "";
}

}  // namespace host
