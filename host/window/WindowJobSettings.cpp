// WindowJobSettings.cpp - the dialog's own controls beside the panes: the Printer button
// (its menu offers every CUPS destination) above the tabs, Copies and Pages beside the
// buttons. They are platform controls like the panes' (keys through the fields' filters,
// in the dialog's focus ring); a printer change builds the panes again on the new queue.
#include <csignal>

#include "DialogControls.h"
#include "HostText.h"
#include "InterruptCatcher.h"
#include "PaneScale.h"
#include "WindowDialogImpl.h"

namespace host {
namespace {

using Impl = WindowDialog::Impl;

// The platform's edit field height, which the panes' fields are made at.
constexpr int kFieldHeight = 22;

void OnDestinationChosen(GtkButton* button, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  std::string spelling =
      static_cast<const char*>(g_object_get_data(G_OBJECT(button), "printdialog-destination"));
  gtk_popover_popdown(GTK_POPOVER(ui->printerMenu));
  if (ui->sending) return;
  // While the server is waited for, the main loop runs and only Cancel, Escape and closing
  // the window do anything: each ends the switch, as SIGINT does. SIGTERM and SIGHUP end
  // it too, and then the dialog, as Cancel.
  gtk_label_set_text(GTK_LABEL(ui->statusLabel),
                     HostFormat("Switching to %@...  (Esc cancels)", spelling).c_str());
  // The rest of the dialog takes no input meanwhile (the focus leaves it first: a field
  // made insensitive while focused would go on blinking its cursor).
  gtk_widget_grab_focus(ui->cancelButton);
  GtkWidget* const held[] = {ui->notebook, ui->jobSettingsRow, ui->copiesAndPages, ui->printButton};
  for (GtkWidget* widget : held) gtk_widget_set_sensitive(widget, FALSE);
  ui->sending = ui->switching = true;
  ui->cancelSending = ui->closeAfterSwitch = false;
  ui->log.write(JsonObject().add("event", "switching").add("name", spelling));
  auto cancelRequested = [ui] {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    return ui->cancelSending;
  };
  std::string problem;
  int signalNumber = 0;
  {
    InterruptCatcher interrupts;
    problem = ui->dialog.choosePrinter(spelling, cancelRequested);
    signalNumber = InterruptCatcher::caughtSignal();
  }
  ui->sending = ui->switching = ui->cancelSending = false;
  for (GtkWidget* widget : held) gtk_widget_set_sensitive(widget, TRUE);  // Print: as the panes allow
  // The panes were built again: on the new queue, or (after a failure) on the old one.
  ui->rebuildPanes();
  gtk_label_set_text(GTK_LABEL(ui->statusLabel), problem.c_str());
  if (!problem.empty()) ui->beep();
  ui->log.write(
      JsonObject().add("event", "printer").add("name", ui->dialog.printerName()).add("problem", problem));
  if (ui->closeAfterSwitch || signalNumber == SIGTERM || signalNumber == SIGHUP)
    ui->dialog.clickControl(ui->dialog.cancelButton());
  ui->afterAction();
}

}  // namespace

GtkWidget* WindowDialog::Impl::buildJobSettings() {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_box_append(GTK_BOX(row), gtk_label_new(HostText("Printer:").c_str()));
  bindHost(dialog.printerButton(), row);
  printerLabel = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(printerLabel), 0.0f);
  gtk_label_set_ellipsize(GTK_LABEL(printerLabel), PANGO_ELLIPSIZE_END);
  gtk_widget_set_hexpand(printerLabel, TRUE);
  gtk_widget_add_css_class(printerLabel, "dim-label");
  gtk_box_append(GTK_BOX(row), printerLabel);
  return row;
}

GtkWidget* WindowDialog::Impl::buildCopiesAndPages() {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  const struct {
    const char* label;
    ControlRef field;
    int chars;
  } kFields[] = {{"Copies:", dialog.copiesField(), 4}, {"Pages:", dialog.pagesField(), 10}};
  for (const auto& each : kFields) {
    if (!each.field) continue;
    GtkWidget* label = gtk_label_new(HostText(each.label).c_str());
    gtk_box_append(GTK_BOX(row), label);
    GtkWidget* entry = bindHost(each.field, row);
    gtk_editable_set_width_chars(GTK_EDITABLE(entry), each.chars);
    gtk_editable_set_max_width_chars(GTK_EDITABLE(entry), each.chars);
    // As tall as the panes' fields beside them, centred in the row of buttons.
    gtk_widget_add_css_class(entry, "field");
    gtk_widget_set_size_request(entry, -1, ScaledLength(kFieldHeight, scale));
    gtk_widget_set_valign(entry, GTK_ALIGN_CENTER);
    gtk_accessible_update_relation(GTK_ACCESSIBLE(entry), GTK_ACCESSIBLE_RELATION_LABELLED_BY, label, nullptr,
                                   -1);
  }
  gtk_box_append(GTK_BOX(row), buildMoreSettings());
  if (GtkWidget* preview = buildPreview()) gtk_box_append(GTK_BOX(row), preview);
  return row;
}

GtkWidget* WindowDialog::Impl::bindHost(ControlRef control, GtkWidget* box) {
  BoundControl each;
  each.control = control;
  each.kind = ControlKindOf(control);
  each.host = true;
  each.widget = makeWidget(each);
  gtk_box_append(GTK_BOX(box), each.widget);
  bound.push_back(each);
  return each.widget;
}

std::string WindowDialog::Impl::printerNote() const {
  return "(" +
         HostText(session.sample()    ? "built-in sample printer: nothing is sent"
                  : session.offline() ? "offline: nothing is sent"
                                      : "CUPS queue") +
         ")";
}

void WindowDialog::Impl::showPrinterMenu() {
  GtkWidget* anchor = widgetFor(dialog.printerButton());
  if (!anchor) return;
  if (printerMenu) gtk_widget_unparent(printerMenu);
  printerMenu = gtk_popover_new();
  gtk_widget_set_parent(printerMenu, anchor);
  GtkWidget* list = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  std::string problem;
  std::vector<Destination> destinations = dialog.destinations(problem);
  if (destinations.empty())
    gtk_box_append(GTK_BOX(list),
                   gtk_label_new(problem.empty() ? HostText("No CUPS destination is available.").c_str()
                                                 : problem.c_str()));
  for (const Destination& destination : destinations) {
    std::string title = destination.spelling() + (destination.isDefault ? "  *" : "");
    GtkWidget* item = gtk_button_new_with_label(title.c_str());
    gtk_widget_add_css_class(item, "flat");
    g_object_set_data_full(G_OBJECT(item), "printdialog-destination",
                           g_strdup(destination.spelling().c_str()), g_free);
    g_signal_connect(item, "clicked", G_CALLBACK(OnDestinationChosen), this);
    gtk_box_append(GTK_BOX(list), item);
  }
  gtk_popover_set_child(GTK_POPOVER(printerMenu), list);
  log.write(JsonObject().add("event", "printer-menu").add("count", static_cast<int>(destinations.size())));
  gtk_popover_popup(GTK_POPOVER(printerMenu));
}

}  // namespace host
