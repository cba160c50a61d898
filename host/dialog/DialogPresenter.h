// DialogPresenter.h - what a presenter (terminal, window, script) gives the dialog: the
// beep and modal alerts.
#pragma once

#include <string>

namespace host {

// What the user sees and hears besides the controls: the beep and modal alerts.
class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  virtual void beep() = 0;
  // Shows a stop alert modally until dismissed.
  virtual void alert(const std::string& message, const std::string& explanation) = 0;
  // Says something about the job being sent in the status line (the script: an event).
  virtual void notice(const std::string& /*text*/) {}
};

}  // namespace host
