// ScriptRunner.cpp - script commands onto the dialog, events out as JSON lines.
#include "ScriptRunner.h"

#include <iostream>

#include "InterruptCatcher.h"
#include "Json.h"
#include "ScriptCommand.h"
#include "ScriptLines.h"
#include "SecretEntries.h"

namespace host {
namespace {

void Emit(std::ostream& out, const JsonObject& event) {
  out << event.str() << '\n' << std::flush;
}

std::string EntriesJson(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string json = "{";
  for (const auto& [key, value] : entries) {
    if (json.size() > 1) json += ',';
    json += JsonQuote(key) + ":" + JsonQuote(IsSecretEntry(key) ? MaskSecret(value) : value);
  }
  return json + "}";
}

std::string SummaryJson(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string json = "[";
  for (const auto& [title, value] : pairs) {
    if (json.size() > 1) json += ',';
    json += "[" + JsonQuote(title) + "," + JsonQuote(value) + "]";
  }
  return json + "]";
}

std::string StateFieldsJson(const std::vector<FieldState>& fields) {
  std::string json = "[";
  for (const FieldState& field : fields) {
    if (json.size() > 1) json += ',';
    json += JsonObject()
                .add("label", field.label)
                .add("visible", field.visible)
                .add("enabled", field.enabled)
                .add("text", field.text)
                .str();
  }
  return json + "]";
}

std::string StateOptionsJson(const std::vector<OptionControlState>& options) {
  std::string json = "[";
  for (const OptionControlState& option : options) {
    if (json.size() > 1) json += ',';
    JsonObject object;
    object.add("label", option.label).add("enabled", option.enabled).add("value", option.value);
    if (option.popup) {
      std::string disabled = "[";
      for (const std::string& item : option.disabled)
        disabled += (disabled.size() > 1 ? "," : "") + JsonQuote(item);
      object.addRaw("disabled", disabled + "]");
    }
    json += object.str();
  }
  return json + "]";
}

std::string DestinationsJson(const std::vector<Destination>& destinations) {
  std::string json = "[";
  for (const Destination& destination : destinations) {
    if (json.size() > 1) json += ',';
    json += JsonObject().add("name", destination.spelling()).add("default", destination.isDefault).str();
  }
  return json + "]";
}

void EmitError(std::ostream& out, int line, const std::string& message) {
  Emit(out, JsonObject().add("event", "error").add("line", line).add("message", message));
}

}  // namespace

std::string MaskSecret(const std::string& text) {
  std::string masked;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) masked += "\u2022";
  return masked;
}

void ScriptPresenter::beep() {
  Emit(out_, JsonObject().add("event", "beep"));
}

void ScriptPresenter::alert(const std::string& message, const std::string& explanation) {
  JsonObject event;
  event.add("event", "alert").add("message", message);
  if (!explanation.empty()) event.add("explanation", explanation);
  Emit(out_, event);
}

void ScriptPresenter::notice(const std::string& text) {
  Emit(out_, JsonObject().add("event", "notice").add("text", text));
}

void ReportPanes(const PrintDialog& dialog, std::ostream& out) {
  for (const DialogPane& pane : dialog.panes()) {
    if (!pane.prologued && pane.initializeStatus == noErr) continue;
    Emit(out, JsonObject()
                  .add("event", "pane")
                  .add("status", static_cast<int>(pane.initializeStatus))
                  .add("shown", pane.shown));
  }
}

namespace {

// 'EmitSummary()' - Every pane's pairs in one list, each pane's under its title, and the
// dialog's own job settings.
void EmitSummary(PrintDialog& dialog, std::ostream& out) {
  std::string panes = "[";
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const PaneSummary& pane : dialog.summaryByPane()) {
    panes += (panes.size() > 1 ? "," : "") +
             JsonObject().add("title", pane.title).addRaw("pairs", SummaryJson(pane.pairs)).str();
    pairs.insert(pairs.end(), pane.pairs.begin(), pane.pairs.end());
  }
  Emit(out, JsonObject()
                .add("event", "summary")
                .addRaw("pairs", SummaryJson(pairs))
                .addRaw("panes", panes + "]")
                .addRaw("settings", SummaryJson(dialog.jobSettingsSummary())));
}

// 'EmitState()' - The Print To value and choice, the focus, the fields, and the popups
// and check boxes of a pane that has them (the Printer Features pane).
void EmitState(PrintDialog& dialog, std::ostream& out) {
  DialogState state = dialog.state();
  JsonObject event;
  event.add("event", "state").add("value", state.value);
  if (state.choice.empty())
    event.addNull("choice");
  else
    event.add("choice", state.choice);
  if (state.hasFocusLabel)
    event.add("focus", state.focusLabel);
  else
    event.addNull("focus");
  event.addRaw("fields", StateFieldsJson(state.fields));
  if (!state.options.empty()) event.addRaw("options", StateOptionsJson(state.options));
  Emit(out, event);
}

// 'EmitTicket()' - The ticket's entries after a Sync of the panes into it.
void EmitTicket(PrintDialog& dialog, std::ostream& out) {
  dialog.sync(false);
  std::map<std::string, std::string> entries = dialog.ticketEntries();
  Emit(out,
       JsonObject().add("event", "ticket").addRaw("entries", EntriesJson({entries.begin(), entries.end()})));
}

// 'ChoosePrinter()' - Move the dialog to a destination and report its panes anew.
std::string ChoosePrinter(PrintDialog& dialog, const std::string& spelling, std::ostream& out) {
  std::string problem = dialog.choosePrinter(spelling);
  if (problem.empty()) {
    ReportPanes(dialog, out);
    dialog.showPane(true);
  }
  return problem;
}

// 'RunCommand()' - Carry out one command on the dialog; "" or why it could not be.
std::string RunCommand(const ScriptCommand& command, PrintDialog& dialog, std::ostream& out) {
  switch (command.verb) {
    case ScriptVerb::Click:
      return dialog.click(command.text);
    case ScriptVerb::Type:
      return dialog.typeText(command.text);
    case ScriptVerb::Key:
      return dialog.key(command.keyCode);
    case ScriptVerb::Paste:
      return dialog.paste(command.text);
    case ScriptVerb::SyncTicket:
      EmitTicket(dialog, out);
      return "";
    case ScriptVerb::SyncPane:
      dialog.sync(true);
      return "";
    case ScriptVerb::Set:
      return dialog.setTicketEntry(command.key, command.text);
    case ScriptVerb::Summary:
      EmitSummary(dialog, out);
      return "";
    case ScriptVerb::State:
      EmitState(dialog, out);
      return "";
    case ScriptVerb::SetCopies:
      return dialog.setCopies(command.text);
    case ScriptVerb::SetPages:
      return dialog.setPageRanges(command.text);
    case ScriptVerb::Setting:
      return dialog.setJobSetting(std::string(command.key), std::string(command.text));
    case ScriptVerb::Printer:
      return ChoosePrinter(dialog, command.text, out);
    case ScriptVerb::Printers: {
      // A server that failed is an error, not an empty list.
      std::string problem;
      std::vector<Destination> destinations = dialog.destinations(problem);
      if (!problem.empty()) return problem;
      Emit(out, JsonObject()
                    .add("event", "printers")
                    .add("current", dialog.printerName())
                    .addRaw("destinations", DestinationsJson(destinations)));
      return "";
    }
    case ScriptVerb::Print:
      return dialog.clickControl(dialog.printButton());
    case ScriptVerb::Cancel:
      return dialog.clickControl(dialog.cancelButton());
    case ScriptVerb::Pane:
      return dialog.selectTab(command.text);
    case ScriptVerb::Select:
      return dialog.select(command.text);
    case ScriptVerb::Check:
      return dialog.check(command.text);
  }
  return "unknown command";
}

// 'PrintAndReport()' - Send the job that Print let through and report how it went:
// "written", "printed", "not-sent" or an error for the line. Returns the exit status.
int PrintAndReport(PrintDialog& dialog, std::ostream& out, int lineNumber) {
  // SIGINT, SIGTERM or SIGHUP while the server is waited for ends the wait (and cancels
  // the job made), not the program.
  InterruptCatcher interrupts;
  PrintResult result = dialog.print();
  if (result.exitStatus == kExitPrinted && !result.written.empty()) {
    Emit(out, JsonObject()
                  .add("event", "written")
                  .add("destination", result.destination)
                  .add("file", result.written)
                  .addRaw("options", EntriesJson(result.options)));
  } else if (result.exitStatus == kExitPrinted) {
    Emit(out, JsonObject()
                  .add("event", "printed")
                  .add("destination", result.destination)
                  .add("job", result.jobID)
                  .addRaw("options", EntriesJson(result.options)));
  } else if (result.exitStatus == kExitOffline) {
    Emit(out, JsonObject()
                  .add("event", "not-sent")
                  .add("destination", result.destination)
                  .add("reason", result.error)
                  .addRaw("options", EntriesJson(result.options)));
    std::cerr << "printdialog: " << result.error << '\n';
  } else {
    EmitError(out, lineNumber, result.error);
    std::cerr << "printdialog: " << result.error << '\n';
  }
  return result.exitStatus;
}

// 'RunLines()' - The script's lines until the dialog's outcome or the script's end.
// The first line that cannot be understood or carried out ends the script (status 2):
// nothing after it runs, so nothing is printed. Otherwise the outcome's status: Print's,
// or 1 for a Cancel and for the end of the script.
int RunLines(std::istream& in, std::ostream& out, PrintDialog& dialog) {
  std::string text;
  int lineNumber = 0;
  size_t scriptBytes = 0;
  for (LineRead read; (read = ReadScriptLine(in, text, scriptBytes)) != LineRead::End;) {
    ++lineNumber;
    if (read != LineRead::Line) {
      EmitError(out, lineNumber, DescribeLineRead(read));
      return kExitUsage;
    }
    ScriptCommand command;
    std::string problem;
    ParseResult parsed = ParseScriptLine(text, command, problem);
    if (parsed == ParseResult::Skip) continue;
    if (parsed == ParseResult::Command) problem = RunCommand(command, dialog, out);
    if (!problem.empty()) {
      EmitError(out, lineNumber, problem);
      return kExitUsage;
    }
    if (dialog.outcome() == DialogOutcome::PrintRequested) return PrintAndReport(dialog, out, lineNumber);
    if (dialog.outcome() == DialogOutcome::Cancelled) break;
  }
  return kExitCancelled;
}

}  // namespace

int RunScript(std::istream& in, std::ostream& out, PrintDialog& dialog) {
  dialog.showPane(true);
  int exitStatus = RunLines(in, out, dialog);
  if (exitStatus == kExitCancelled) Emit(out, JsonObject().add("event", "cancelled"));
  dialog.close(exitStatus == kExitPrinted || exitStatus == kExitOffline ? noErr : kDialogCancelledStatus);
  return exitStatus;
}

}  // namespace host
