// WindowAlert.cpp - the beep as the display's bell, and the stop alert as a modal
// dialog over the window; when it closes, the focus is where the pane put it.
#include "WindowDialogImpl.h"

namespace host {
namespace {

// The flag lives on the stack of alert(), which waits in a loop until one of the handlers below
// sets it. The box is destroyed before alert() returns, so no handler is left with a stale
// pointer.
struct AlertState {
  bool done = false;
};

void OnAlertOK(GtkButton*, gpointer data) {
  static_cast<AlertState*>(data)->done = true;
}

// TRUE stops GTK from destroying the window itself; alert() does that once its loop has ended.
gboolean OnAlertClose(GtkWindow*, gpointer data) {
  static_cast<AlertState*>(data)->done = true;
  return TRUE;
}

gboolean OnAlertKey(GtkEventControllerKey*, guint keyval, guint, GdkModifierType, gpointer data) {
  // Other keys are passed on, so Tab and Space still work on the button.
  if (keyval != GDK_KEY_Escape && keyval != GDK_KEY_Return && keyval != GDK_KEY_KP_Enter) return FALSE;
  static_cast<AlertState*>(data)->done = true;
  return TRUE;
}

}  // namespace

void WindowDialog::Impl::beep() {
  log.write(JsonObject().add("event", "beep"));
  // The beep is logged even when there is no window to ring the bell.
  if (window) gtk_widget_error_bell(window);
}

// The call blocks its caller but keeps running the main context, so timers and other sources still
// fire meanwhile. Code reached from them must expect an alert to be open; alertOpen marks that
// time.
void WindowDialog::Impl::alert(const std::string& message, const std::string& explanation) {
  log.write(JsonObject().add("event", "alert").add("message", message).add("explanation", explanation));
  AlertState state;
  GtkWidget* box = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(box), "Print");
  gtk_window_set_transient_for(GTK_WINDOW(box), GTK_WINDOW(window));
  // Modality and the transient parent tie the box to the dialog's window, which must therefore
  // exist by now.
  gtk_window_set_modal(GTK_WINDOW(box), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(box), FALSE);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
  gtk_widget_set_margin_start(column, 18);
  gtk_widget_set_margin_end(column, 18);
  gtk_widget_set_margin_top(column, 16);
  gtk_widget_set_margin_bottom(column, 14);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error");
  gtk_image_set_pixel_size(GTK_IMAGE(icon), 32);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  GtkWidget* title = gtk_label_new(message.c_str());
  gtk_widget_add_css_class(title, "heading");
  gtk_label_set_wrap(GTK_LABEL(title), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(title), 50);
  gtk_label_set_xalign(GTK_LABEL(title), 0.0f);
  gtk_box_append(GTK_BOX(texts), title);
  if (!explanation.empty()) {
    GtkWidget* more = gtk_label_new(explanation.c_str());
    gtk_label_set_wrap(GTK_LABEL(more), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(more), 50);
    gtk_label_set_xalign(GTK_LABEL(more), 0.0f);
    gtk_box_append(GTK_BOX(texts), more);
  }
  gtk_box_append(GTK_BOX(row), icon);
  gtk_box_append(GTK_BOX(row), texts);
  GtkWidget* ok = gtk_button_new_with_label("OK");
  gtk_widget_set_halign(ok, GTK_ALIGN_END);
  gtk_widget_set_size_request(ok, 80, -1);
  gtk_box_append(GTK_BOX(column), row);
  gtk_box_append(GTK_BOX(column), ok);
  gtk_window_set_child(GTK_WINDOW(box), column);
  gtk_window_set_default_widget(GTK_WINDOW(box), ok);

  g_signal_connect(ok, "clicked", G_CALLBACK(OnAlertOK), &state);
  g_signal_connect(box, "close-request", G_CALLBACK(OnAlertClose), &state);
  GtkEventController* keys = gtk_event_controller_key_new();
  g_signal_connect(keys, "key-pressed", G_CALLBACK(OnAlertKey), &state);
  gtk_widget_add_controller(box, keys);

  // Modal: the dialog takes no input until OK.
  alertOpen = true;
  // This keeps pointer events from the dialog's content; it has to be undone after the loop, or
  // the dialog would stay deaf to the mouse.
  gtk_widget_set_can_target(content, FALSE);
  gtk_window_present(GTK_WINDOW(box));
  // With the focus on OK, the keyboard can close the box at once.
  gtk_widget_grab_focus(ok);
  while (!state.done) g_main_context_iteration(nullptr, TRUE);
  // The box goes first, then the content takes input again, and only then is the dialog's window
  // brought forward.
  gtk_window_destroy(GTK_WINDOW(box));
  gtk_widget_set_can_target(content, TRUE);
  alertOpen = false;
  gtk_window_present(GTK_WINDOW(window));
  log.write(JsonObject().add("event", "alert-closed"));
}

void WindowPresenter::beep() {
  // A presenter with no window drops the call silently, here and in the two methods below.
  if (window_) window_->impl_->beep();
}

void WindowPresenter::alert(const std::string& message, const std::string& explanation) {
  if (window_) window_->impl_->alert(message, explanation);
}

// Unlike an alert this does not wait: the new text replaces the last one in the status label and
// control returns at once.
void WindowPresenter::notice(const std::string& text) {
  if (!window_) return;
  gtk_label_set_text(GTK_LABEL(window_->impl_->statusLabel), text.c_str());
  window_->impl_->log.write(JsonObject().add("event", "notice").add("text", text));
}

}  // namespace host
