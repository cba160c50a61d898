// UserMessages.cpp - the texts of printdialog's error messages, in one table.
#include "UserMessages.h"

#include <PrintCore/PMCore.h>

namespace host {
namespace {

struct Entry {
  Failure failure;
  const char* text;
};

const Entry kMessages[] = {
    {Failure::ServerSilent, "the print server at %1 did not answer; check that it is running and reachable"},
    {Failure::ServerStopped, "the print server at %1 stopped answering"},
    {Failure::ServerUnreachable,
     "no print server answers at %1; nothing was printed (start CUPS there, or name another server "
     "with CUPS_SERVER)"},
    {Failure::QueueNotFound, "the print server has no queue \"%1\" (lpstat -p lists its queues)"},
    {Failure::QueueUnreadable, "the queue \"%1\" could not be read: its PPD is missing or damaged"},
    {Failure::JobRefused, "the queue \"%1\" refused the job: %2"},
    {Failure::JobNotStarted, "the queue \"%1\" took the job but not its document: %2"},
    {Failure::JobNotAccepted, "the queue \"%1\" did not accept the document: %2"},
    {Failure::SendingCancelled, "sending was cancelled"},
    {Failure::NothingPrinted, "nothing was printed"},
    {Failure::JobCancelled, "job %1 was cancelled on the server, so nothing prints"},
    {Failure::JobMayStillPrint,
     "job %1 could not be cancelled on the server and may still print; cancel it with: cancel %2-%1"},
    {Failure::JobMayExist,
     "the print server did not say whether it made the job; lpstat -o %1 lists it, and cancel removes it"},
    {Failure::ValueTooLong, "the job option %1 is longer than the %2 bytes that a job attribute can hold"},
    {Failure::SettingsNotSaved,
     "the pane could not save its settings into the job (%1); nothing was printed"},
    {Failure::JobOptionsUnreadable, "the job's options could not be read (%1); nothing was printed"},
    {Failure::PaneNotBuilt, "not shown: it could not be built (%1)"},
    {Failure::PaneNotStarted, "not shown: it could not start (%1)"},
    {Failure::OutOfMemory, "out of memory"},
    {Failure::EndedBySignal, "sending was ended by %1"},
    {Failure::TerminalLost, "the terminal went away while the job was sent"},
    {Failure::ReplyTooLarge, "the print server at %1 sent an answer larger than %2, which is not read"},
    {Failure::PPDTooLarge, "the print server at %1 sent a PPD for \"%2\" larger than %3, which is not read"},
    {Failure::ServerNotHttp, "the print server at %1 answered with something that is not HTTP"},
    {Failure::ServerNotIpp, "the print server at %1 answered with something that is not an IPP message"},
    {Failure::ServerClosedMidReply,
     "the print server at %1 closed the connection in the middle of its answer"},
    {Failure::InputTooLarge, "%1 is larger than %2, which is not read"},
};

struct StatusEntry {
  OSStatus status;
  const char* cause;
};

const StatusEntry kStatuses[] = {
    {memFullErr, "out of memory"},
    {paramErr, "a call was given a bad argument"},
    {kPMGeneralError, "the pane's resources could not be opened; reinstall the bundle"},
    {-9530, "it could not make its context: out of memory"},
    {kPMInvalidTicket, "the print-settings ticket is missing"},
    {kPMInvalidItem, "the print-settings ticket is missing"},
    {-30879, "the pane has no session"},
    {-30584, "one of the pane's fields is missing"},
};

}  // namespace

std::string Describe(Failure failure, std::initializer_list<std::string_view> arguments) {
  std::string_view text = "unknown failure";
  for (const Entry& entry : kMessages)
    if (entry.failure == failure) text = entry.text;
  std::string message;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t index = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : arguments.size();
    if (text[i] == '%' && index < arguments.size()) {
      message += arguments.begin()[index];
      ++i;
    } else {
      message += text[i];
    }
  }
  return message;
}

std::string DescribeStatus(OSStatus status) {
  for (const StatusEntry& entry : kStatuses)
    if (entry.status == status) return std::string(entry.cause) + ", status " + std::to_string(status);
  return "status " + std::to_string(status);
}

}  // namespace host
