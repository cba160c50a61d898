// WindowDialog.cpp - the window's run loop: shown until Print goes through or the user
// cancels; then the job is sent as the terminal dialog sends it.
#include "WindowDialog.h"

#include <iostream>

#include "HostText.h"
#include "InterruptCatcher.h"
#include "PortalHandOver.h"
#include "WindowDialogImpl.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace host {
namespace {

using Impl = WindowDialog::Impl;

// The first frame drawn: the window is on screen. Logged with the renderer that drew it,
// its X window and the controls' places, for tests and the launch benchmark.
void OnAfterPaint(GdkFrameClock*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (!ui->painted) {
    ui->painted = true;
    JsonObject event;
    event.add("event", "painted")
        .add("ms", static_cast<long long>((g_get_monotonic_time() - ui->startTime) / 1000));
    if (GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(ui->window)))
      event.add("renderer", G_OBJECT_TYPE_NAME(renderer));
#ifdef GDK_WINDOWING_X11
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(ui->window));
    if (GDK_IS_X11_SURFACE(surface))
      event.add("xid", static_cast<long long>(gdk_x11_surface_get_xid(surface)));
#endif
    ui->log.write(event);
  }
  ui->logLayout();
}

void OnRealize(GtkWidget* window, gpointer data) {
  GdkFrameClock* clock = gdk_surface_get_frame_clock(gtk_native_get_surface(GTK_NATIVE(window)));
  g_signal_connect(clock, "after-paint", G_CALLBACK(OnAfterPaint), data);
}

}  // namespace

bool OpenWindowDisplay(std::string& error) {
  // The program's name: the window's class for window managers, the application's
  // name for assistive technologies.
  g_set_prgname("printdialog");
  // The locale is set once, at the start (the dialog is opened meanwhile on another thread).
  gtk_disable_setlocale();
  if (!gtk_init_check()) {
    error = "cannot open the display for the window (is DISPLAY or WAYLAND_DISPLAY set?)";
    return false;
  }
  return true;
}

WindowDialog::WindowDialog(PrintDialog& dialog, DialogSession& session, const std::string& eventLogPath)
    : impl_(std::make_unique<Impl>(dialog, session, eventLogPath)) {}

WindowDialog::~WindowDialog() = default;

void WindowDialog::servePortal(int socket, const std::string& title) {
  impl_->portalSocket = socket;
  impl_->portalTitle = title;
}

int WindowDialog::run() {
  Impl& ui = *impl_;
  ui.startTime = g_get_monotonic_time();
  std::string error;
  if (!ui.eventLogPath.empty() && !ui.log.open(ui.eventLogPath, error)) {
    std::cerr << "printdialog: " << error << '\n';
    ui.dialog.close(kDialogCancelledStatus);
    return kExitUsage;
  }
  ui.cancellable = g_cancellable_new();
  ui.loop = g_main_loop_new(nullptr, FALSE);
  ui.build();
  g_signal_connect(ui.window, "realize", G_CALLBACK(OnRealize), &ui);
  if (ui.dialog.hasShownPane()) ui.dialog.showPane(true);
  ui.refresh();
  gtk_window_present(GTK_WINDOW(ui.window));
  ui.logState();

  g_main_loop_run(ui.loop);

  int exitStatus = ui.dialog.hasShownPane() ? kExitCancelled : kExitNoPane;
  PrintResult result;
  if (ui.dialog.outcome() == DialogOutcome::PrintRequested) {
    // While the job is sent, only Cancel (or Escape) does anything.
    std::string sending =
        !ui.dialog.outputFile().empty() ? HostFormat("Writing %@...  (Esc cancels)", ui.dialog.outputFile())
        : ui.session.offline()          ? HostText("Printing...")
                               : HostFormat("Sending to %@...  (Esc cancels)", ui.session.printerID());
    gtk_label_set_text(GTK_LABEL(ui.statusLabel), sending.c_str());
    // The focus goes to Cancel first: a field made insensitive while focused would go on
    // blinking its cursor without the focus.
    gtk_widget_grab_focus(ui.cancelButton);
    for (GtkWidget* widget : {ui.notebook, ui.jobSettingsRow, ui.copiesAndPages, ui.printButton})
      gtk_widget_set_sensitive(widget, FALSE);
    ui.sending = true;
    ui.log.write(JsonObject().add("event", "sending").add("status", sending));
    auto cancelRequested = [&ui] {
      while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
      return ui.cancelSending;
    };
    cancelRequested();
    if (ui.portalSocket >= 0) {
      // The print portal's dialog: the settings go to the application, the window goes
      // away, and the application's document comes back to be sent.
      ui.dialog.setDocumentSource([&ui](const PrintResult& job, std::string& document, std::string& error) {
        gtk_widget_set_visible(ui.window, FALSE);
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        return AwaitPortalDocument(ui.portalSocket, PreparedRecord(job, PMSessionGetPPD(ui.session.get())),
                                   document, error);
      });
    }
    {
      // SIGINT, SIGTERM and SIGHUP end the wait for the server as they do in the terminal,
      // so that the job that the server made is cancelled.
      InterruptCatcher interrupts;
      result = ui.dialog.print(cancelRequested);
    }
    ui.sending = false;
    exitStatus = result.exitStatus;
    if (ui.portalSocket >= 0) {
      std::string error;
      if (!SendPortalRecord(ui.portalSocket, PortalResultRecord(exitStatus, result), error))
        std::cerr << "printdialog: " << error << '\n';
    }
  }
  // The widgets go before the controls they show.
  ui.destroyWindow();
  ui.dialog.close(exitStatus == kExitPrinted || exitStatus == kExitOffline ? noErr : kDialogCancelledStatus);
  ui.log.write(JsonObject().add("event", "exit").add("status", exitStatus));
  std::string reasons;
  for (const DialogPane& pane : ui.dialog.panes())
    reasons += (reasons.empty() ? "" : "; ") + pane.title + ": " + pane.refusal;
  for (const std::string& problem : ui.dialog.loadProblems())
    reasons += (reasons.empty() ? "" : "; ") + problem;
  if (reasons.empty()) reasons = "no dialog-extension pane could be loaded";
  ReportPrintResult(exitStatus, result, reasons, std::cout, std::cerr);
  return exitStatus;
}

}  // namespace host
