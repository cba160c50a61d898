// UserMessages.h - the one table of what printdialog says when something fails. Each
// message names what failed in words that the user can act on; a status number is
// shown only beside such words, never alone.
#pragma once

#include <Carbon/MacTypes.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

enum class Failure {
  ServerSilent,          // %1 server: no answer while the queue was opened
  ServerStopped,         // %1 server: no answer in time while the job was sent
  ServerUnreachable,     // %1 server: nobody accepts connections there
  QueueNotFound,         // %1 queue
  QueueUnreadable,       // %1 queue: its attributes or PPD could not be read
  JobRefused,            // %1 queue, %2 the server's reason
  JobNotStarted,         // %1 queue, %2 reason: Send-Document refused
  JobNotAccepted,        // %1 queue, %2 reason: the document was refused at its end
  SendingCancelled,      // the user ended the wait
  NothingPrinted,        // added when no job was made
  JobCancelled,          // %1 job ID: a job that was made was cancelled after a failure
  JobMayStillPrint,      // %1 job ID, %2 queue: the job could not be cancelled
  JobMayExist,           // %1 queue: whether the server made the job is not known
  ValueTooLong,          // %1 entry name, %2 the limit in bytes
  SettingsNotSaved,      // %1 cause: a pane's Sync failed
  JobOptionsUnreadable,  // %1 cause
  PaneNotBuilt,          // %1 cause
  PaneNotStarted,        // %1 cause
  OutOfMemory,
  EndedBySignal,         // %1 the signal's name: it ended the wait
  TerminalLost,          // the terminal went away while the server was waited for
  ReplyTooLarge,         // %1 server, %2 the limit
  PPDTooLarge,           // %1 server, %2 queue, %3 the limit
  ServerNotHttp,         // %1 server: the answer was no HTTP
  ServerNotIpp,          // %1 server: the answer was no IPP message
  ServerClosedMidReply,  // %1 server: the connection ended inside the answer
  InputTooLarge,         // %1 what was read, %2 the limit
};

// 'Describe()' - The message for failure with its arguments put in place of %1, %2.
std::string Describe(Failure failure, std::initializer_list<std::string_view> arguments = {});

// 'DescribeStatus()' - What a platform status means, as a cause the messages can quote
// ("out of memory", "the pane's resources could not be opened"); "status N" only for
// a status that the table does not know.
std::string DescribeStatus(OSStatus status);

}  // namespace host
