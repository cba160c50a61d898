// JobHeader.cpp - the routing choices as PJL job-retention commands.
#include "JobHeader.h"

#include <array>

#include "PJLText.h"
#include "QueueJCL.h"
#include "RoutingChoices.h"
#include "UserNameRule.h"

namespace kvfilter {
namespace {

// Builds the PJL text around a document from the job's routing. MakeJobHeader looks up the routing
// choice, settles which user name applies, and passes through every refusal before it writes the
// first header byte, so a refused job carries a message and no header. The retention table
// supplies the commands specific to each choice, while the choice's own flags decide whether a
// PIN, a user name and a quantity follow.
constexpr std::string_view kLineEnd = "\r\n";

// Our printers' dialect for each routing choice: the "@PJL SET" commands before HOLDKEY
// and USERNAME.
struct RetentionCommands {
  std::string_view printTo;
  std::array<std::string_view, 2> commands;
};

// Unused command slots are empty views, which MakeJobHeader skips: JRReserve yields just "@PJL SET
// HOLD=STORE", and JRPrinter yields no retention command.
constexpr RetentionCommands kRetention[] = {
    {ROUTING_PRINTTO_PRINTER, {}},
    {ROUTING_PRINTTO_CONF, {"HOLD=ON", "HOLDTYPE=PRIVATE"}},
    {ROUTING_PRINTTO_REPEAT, {"HOLD=ON", "HOLDTYPE=PUBLIC"}},
    {ROUTING_PRINTTO_RESERVE, {"HOLD=STORE"}},
    {ROUTING_PRINTTO_VERIFY, {"HOLD=PROOF"}},
};

// 'RetentionOf()' - The commands of choice (every choice has an entry).
const RetentionCommands& RetentionOf(const routing::RoutingChoice& choice) {
  for (const RetentionCommands& r : kRetention)
    if (r.printTo == choice.printTo) return r;
  return kRetention[0];
}

void AddSet(std::string& header, std::string_view command) {
  header.append("@PJL SET ").append(command).append(kLineEnd);
}

// Nothing is escaped here, so safeValue must already be free of quotes and control characters.
void AddQuotedSet(std::string& header, std::string_view name, std::string_view safeValue) {
  header.append("@PJL SET ").append(name).append("=\"").append(safeValue).append("\"").append(kLineEnd);
}

// 'ChoiceList()' - "JRPrinter, JRConf, ... and JRVerify".
std::string ChoiceList() {
  // The first test wins for a lone entry, so it gets no separator; with three entries the result
  // reads "A, B and C".
  std::string list;
  for (size_t i = 0; i < routing::kRoutingChoiceCount; ++i)
    list.append(i == 0                                  ? ""
                : i + 1 == routing::kRoutingChoiceCount ? " and "
                                                        : ", ")
        .append(routing::kRoutingChoices[i].printTo);
  return list;
}

JobHeader Refuse(std::string message) {
  // print keeps its default of false and header stays empty, which is what marks the refusal.
  JobHeader refused;
  refused.message = "ERROR: " + std::move(message) + " The job was not printed.";
  return refused;
}

}  // namespace

bool IsHeldJob(const JobRouting& routing) {
  const routing::RoutingChoice* choice = routing::JobRoutingChoice(routing.printTo, !routing.pin.empty());
  return choice && choice->needsUserName;
}

JobHeader MakeJobHeader(const JobRouting& routing, const routing::PINRule& rule,
                        const HeaderAdditions& additions) {
  JobHeader result;
  const routing::RoutingChoice* choice = routing::JobRoutingChoice(routing.printTo, !routing.pin.empty());
  std::string_view userName = routing.userName;
  // With PrintTo empty this branch skips the null test below, so it relies on JobRoutingChoice
  // returning a choice for an empty PrintTo. A JRUSERNAME that is not blank is kept, and jobUser
  // can itself be blank, which the user name check further down still catches.
  if (routing.printTo.empty() && routing::IsBlankUserName(userName)) {
    // Confidential by its PIN alone: held under the job's user.
    userName = routing.jobUser;
  } else if (!choice) {
    return Refuse("Unknown PrintTo \"" +
                  MessageText(PJLQuotedText(routing.printTo, routing::kUserNameMaxLength)) +
                  "\" (the choices are " + ChoiceList() + ").");
  }

  // Fail closed: a held job that the printer could not keep as asked is not printed. A
  // name of blanks is no name, by the pane's rule.
  const std::string title(choice->title);
  // Tested before the rule so that a missing PIN gets its own message. Both messages describe what
  // is wanted and leave the PIN itself out.
  if (choice->needsPIN && routing.pin.empty())
    return Refuse("The " + title + " job has no PIN (job-password).");
  if (choice->needsPIN && !routing::IsPINAllowed(routing.pin, rule))
    return Refuse("The " + title + " PIN must be " + routing::DescribePINRule(rule) + ".");
  if (choice->needsUserName && routing::IsBlankUserName(userName))
    return Refuse("The " + title + " job has no user name (JRUSERNAME).");

  result.print = true;
  std::string& header = result.header;
  header.append(kUEL).append("@PJL JOB NAME=\"").append(PJLQuotedText(routing.title, kJobNameCharacters));
  header.append("\"").append(kLineEnd);
  AddQuotedSet(header, "JOBNAME", PJLQuotedText(routing.title, kJobNameCharacters));
  for (const std::string& line : additions.jclLines)
    if (IsPJLLine(line)) header.append(line).append(kLineEnd);
  for (std::string_view command : RetentionOf(*choice).commands)
    if (!command.empty()) AddSet(header, command);
  // The PIN goes in unaltered, since replacing a character would change the key to be typed at the
  // printer. That makes the IsPINAllowed check above a precondition of this line.
  if (choice->needsPIN) AddQuotedSet(header, "HOLDKEY", routing.pin);
  if (choice->needsUserName)
    AddQuotedSet(header, "USERNAME", PJLQuotedText(userName, routing::kUserNameMaxLength));
  // Three copies of a held job add "@PJL SET QTY=3"; a count of 1 or less adds nothing, and a job
  // that is not held never gets the line.
  if (choice->needsUserName && additions.heldCopies > 1)
    AddSet(header, "QTY=" + std::to_string(additions.heldCopies));
  header.append("@PJL ENTER LANGUAGE=POSTSCRIPT").append(kLineEnd);
  return result;
}

std::string JobTrailer() {
  return std::string(kUEL) + "@PJL EOJ" + std::string(kLineEnd) + std::string(kUEL);
}

}  // namespace kvfilter
