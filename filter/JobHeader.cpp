// JobHeader.cpp - the routing choices as PJL job-retention commands.
#include "JobHeader.h"

#include <array>

#include "PJLText.h"

namespace kvfilter {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct RoutingChoice {
  std::string_view printTo;
  std::string_view title;                    // the pane's name for it, for messages
  // A choice with fewer than two commands leaves empty views, which MakeJobHeader skips.
  std::array<std::string_view, 2> commands;  // "@PJL SET" commands before HOLDKEY / USERNAME
  bool held;                                 // needs a user name
  bool needsPIN;
};

// The first entry must stay the plain print: MakeJobHeader falls back to it when PrintTo is empty
// or unknown.
constexpr RoutingChoice kChoices[] = {
    {"JRPrinter", "Printer", {}, false, false},
    {"JRConf", "Confidential Print", {"HOLD=ON", "HOLDTYPE=PRIVATE"}, true, true},
    {"JRRepeat", "Repeat Print", {"HOLD=ON", "HOLDTYPE=PUBLIC"}, true, false},
    {"JRReserve", "Reserve Print", {"HOLD=STORE"}, true, false},
    {"JRVerify", "Verify Print", {"HOLD=PROOF"}, true, false},
};

void AddSet(std::string& header, std::string_view command) {
  header.append("@PJL SET ").append(command).append(kLineEnd);
}

// Nothing is escaped here. The caller passes either PJLQuotedText output or a PIN that
// IsPINAllowed accepted, which rules out a quote that would close the string early.
void AddQuotedSet(std::string& header, std::string_view name, std::string_view safeValue) {
  header.append("@PJL SET ").append(name).append("=\"").append(safeValue).append("\"").append(kLineEnd);
}

// print keeps its default of false and header stays empty, so RunFilterJob returns 1 after showing
// the message.
JobHeader Refuse(std::string message) {
  JobHeader refused;
  refused.message = "ERROR: " + std::move(message) + " The job was not printed.";
  return refused;
}

}  // namespace

JobHeader MakeJobHeader(const JobRouting& routing, const PINRules& rules) {
  JobHeader result;
  const RoutingChoice* choice = &kChoices[0];
  if (!routing.printTo.empty()) {
    const RoutingChoice* found = nullptr;
    for (const RoutingChoice& c : kChoices)
      if (c.printTo == routing.printTo) found = &c;
    // With an unknown value, choice stays on the first entry, which needs neither PIN nor user
    // name, so no refusal below can replace this warning.
    if (found)
      choice = found;
    else
      result.message = "WARNING: Unknown PrintTo \"" + MessageText(PJLQuotedText(routing.printTo, 32)) +
                       "\"; the job prints at once.";
  }

  // Fail closed: a held job that the printer could not keep as asked is not printed. A
  // name of blanks is no name, as in the pane.
  std::string userName = PJLQuotedText(routing.userName, kUserNameCharacters);
  // IsPINAllowed would reject an empty PIN too; testing it first gives the user a message that
  // says it is missing.
  if (choice->needsPIN && routing.pin.empty())
    return Refuse("The " + std::string(choice->title) + " job has no PIN (job-password).");
  if (choice->needsPIN && !IsPINAllowed(routing.pin, rules))
    return Refuse("The " + std::string(choice->title) + " PIN must be " + DescribePINRules(rules) + ".");
  if (choice->held && userName.find_first_not_of(' ') == std::string::npos)
    return Refuse("The " + std::string(choice->title) + " job has no user name (JRUSERNAME).");

  result.print = true;
  std::string& header = result.header;
  // The title is sanitised because it comes from the user: a"b is written as a_b.
  header.append(kUEL).append("@PJL JOB NAME=\"").append(PJLQuotedText(routing.title, kJobNameCharacters));
  header.append("\"").append(kLineEnd);
  // JRReserve, for example, yields just "@PJL SET HOLD=STORE", as its second slot is empty.
  for (std::string_view command : choice->commands)
    if (!command.empty()) AddSet(header, command);
  if (choice->needsPIN) AddQuotedSet(header, "HOLDKEY", routing.pin);
  if (choice->held) AddQuotedSet(header, "USERNAME", userName);
  // This has to be the last header line, since the document's bytes follow it directly.
  header.append("@PJL ENTER LANGUAGE=POSTSCRIPT").append(kLineEnd);
  return result;
}

// The first UEL leaves PostScript so that EOJ is read as PJL.
std::string JobTrailer() {
  return std::string(kUEL) + "@PJL EOJ" + std::string(kLineEnd) + std::string(kUEL);
}

}  // namespace kvfilter
