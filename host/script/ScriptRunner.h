// ScriptRunner.h - the dialog driven by a script, reporting one JSON event a line.
//
// host/script/ - the script mode: commands onto the dialog model, events out as JSON lines.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "PrintDialog.h"

namespace host {

// Writes the beep and alerts as events.
class ScriptPresenter : public DialogPresenter {
 public:
  explicit ScriptPresenter(std::ostream& out) : out_(out) {}
  void beep() override;
  void alert(const std::string& message, const std::string& explanation) override;
  // A "notice" event.
  void notice(const std::string& text) override;

 private:
  std::ostream& out_;
};

// 'MaskSecret()' - One bullet for each character of text.
std::string MaskSecret(const std::string& text);

// 'ReportPanes()' - One "pane" event for each pane that Prologue accepted.
void ReportPanes(const PrintDialog& dialog, std::ostream& out);

// 'RunScript()' - Run the script's commands on an open dialog until it ends (Print
// went through, Cancel, or the end of the script, which cancels). Returns the exit
// status: 2 if any line could not be understood or carried out, else that of the outcome.
int RunScript(std::istream& in, std::ostream& out, PrintDialog& dialog);

}  // namespace host
