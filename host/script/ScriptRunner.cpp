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

void ReportPanes(const PrintDialog& dialog, std::ostream& out) {
  for (const DialogPane& pane : dialog.panes()) {
    if (!pane.prologued && pane.initializeStatus == noErr) continue;
    Emit(out, JsonObject()
                  .add("event", "pane")
                  .add("status", static_cast<int>(pane.initializeStatus))
                  .add("shown", pane.shown));
  }
}

int RunScript(std::istream& in, std::ostream& out, PrintDialog& dialog) {
  // The first line that cannot be understood or carried out ends the script: nothing
  // after it runs, so nothing is printed.
  bool failed = false;
  int exitStatus = kExitCancelled;
  bool ended = false;
  std::string text;
  int lineNumber = 0;
  dialog.showPane(true);

  size_t scriptBytes = 0;
  while (!ended && !failed) {
    LineRead read = ReadScriptLine(in, text, scriptBytes);
    if (read == LineRead::End) break;
    ++lineNumber;
    if (read != LineRead::Line) {
      EmitError(out, lineNumber, DescribeLineRead(read));
      failed = true;
      break;
    }
    ScriptCommand command;
    std::string problem;
    switch (ParseScriptLine(text, command, problem)) {
      case ParseResult::Skip:
        continue;
      case ParseResult::Error:
        EmitError(out, lineNumber, problem);
        failed = true;
        continue;  // ends the loop
      case ParseResult::Command:
        break;
    }

    switch (command.verb) {
      case ScriptVerb::Click:
        problem = dialog.click(command.text);
        break;
      case ScriptVerb::Type:
        problem = dialog.typeText(command.text);
        break;
      case ScriptVerb::Key:
        problem = dialog.key(command.keyCode);
        break;
      case ScriptVerb::Paste:
        problem = dialog.paste(command.text);
        break;
      case ScriptVerb::SyncTicket: {
        dialog.sync(false);
        std::map<std::string, std::string> entries = dialog.ticketEntries();
        Emit(out, JsonObject()
                      .add("event", "ticket")
                      .addRaw("entries", EntriesJson({entries.begin(), entries.end()})));
        break;
      }
      case ScriptVerb::SyncPane:
        dialog.sync(true);
        break;
      case ScriptVerb::Set:
        problem = dialog.setTicketEntry(command.key, command.text);
        break;
      case ScriptVerb::Summary: {
        // Every pane's pairs in one list, and each pane's under its title.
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
                      .addRaw("panes", panes + "]"));
        break;
      }
      case ScriptVerb::State: {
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
        // Popups and check boxes: only for a pane that has them, as the Printer Features pane.
        if (!state.options.empty()) event.addRaw("options", StateOptionsJson(state.options));
        Emit(out, event);
        break;
      }
      case ScriptVerb::SetCopies:
        problem = dialog.setCopies(command.text);
        break;
      case ScriptVerb::SetPages:
        problem = dialog.setPageRanges(command.text);
        break;
      case ScriptVerb::Printer:
        problem = dialog.choosePrinter(command.text);
        if (problem.empty()) {
          ReportPanes(dialog, out);
          dialog.showPane(true);
        }
        break;
      case ScriptVerb::Printers:
        Emit(out, JsonObject()
                      .add("event", "printers")
                      .add("current", dialog.printerName())
                      .addRaw("destinations", DestinationsJson(dialog.destinations())));
        break;
      case ScriptVerb::Print:
        problem = dialog.clickControl(dialog.printButton());
        break;
      case ScriptVerb::Cancel:
        problem = dialog.clickControl(dialog.cancelButton());
        break;
      case ScriptVerb::Pane:
        problem = dialog.selectTab(command.text);
        break;
      case ScriptVerb::Select:
        problem = dialog.select(command.text);
        break;
      case ScriptVerb::Check:
        problem = dialog.check(command.text);
        break;
    }
    if (!problem.empty()) {
      EmitError(out, lineNumber, problem);
      failed = true;
      break;
    }

    if (dialog.outcome() == DialogOutcome::PrintRequested) {
      // SIGINT, SIGTERM or SIGHUP while the server is waited for ends the wait (and
      // cancels the job made), not the program.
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
      exitStatus = result.exitStatus;
      ended = true;
    } else if (dialog.outcome() == DialogOutcome::Cancelled) {
      ended = true;
    }
  }
  if (exitStatus == kExitCancelled && !failed) Emit(out, JsonObject().add("event", "cancelled"));
  dialog.close(exitStatus == kExitPrinted || exitStatus == kExitOffline ? noErr : kDialogCancelledStatus);
  return failed ? kExitUsage : exitStatus;
}

}  // namespace host
