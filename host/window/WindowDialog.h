// WindowDialog.h - the Print dialog in a GTK 4 window: the same dialog model as the
// terminal's (panes, controls, focus, the Print check, the ticket, the job), drawn as
// widgets at the panes' own geometry. Every key and click goes through the platform.
//
// host/window/ - the GTK 4 presenter of the dialog model (the program printdialog-gtk).
#pragma once

#include <memory>
#include <string>

#include "DialogSession.h"
#include "PrintDialog.h"

namespace host {

// 'OpenWindowDisplay()' - Start GTK on the display, leaving the locale as the program set
// it; false with a one-line reason when no display can be opened.
bool OpenWindowDisplay(std::string& error);

class WindowDialog;

// The beep as the display's bell, stop alerts as modal dialogs over the window.
class WindowPresenter : public DialogPresenter {
 public:
  void beep() override;
  void alert(const std::string& message, const std::string& explanation) override;
  // The status line says it (and the event log has a "notice").
  void notice(const std::string& text) override;
  void attach(WindowDialog* window) { window_ = window; }

 private:
  WindowDialog* window_ = nullptr;
};

class WindowDialog {
 public:
  WindowDialog(PrintDialog& dialog, DialogSession& session, const std::string& eventLogPath);
  ~WindowDialog();
  WindowDialog(const WindowDialog&) = delete;
  WindowDialog& operator=(const WindowDialog&) = delete;

  // 'servePortal()' - The window is the print portal backend's dialog: titled with the
  // application's title, it answers the prepared settings over the link at Print and
  // sends the document that comes back (see PortalHandOver.h).
  void servePortal(int socket, const std::string& title);

  // 'run()' - Show the window until Print goes through or the user cancels; returns
  // the exit status. The panes are closed before it returns.
  int run();

  struct Impl;

 private:
  friend class WindowPresenter;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
