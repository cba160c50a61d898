// WindowInput.cpp - the window's keys, clicks and pastes become the platform's: every
// key goes to the dialog (and so through the focused field's key filter) before any
// widget sees it, clicks run the control's own tracking, a paste is the Paste command.
// The widgets never edit themselves; they are set from the platform afterwards.
#include <cfref/Utf8.h>

#include <algorithm>
#include <string>

#include "DialogControls.h"
#include "DialogKeys.h"
#include "WindowDialogImpl.h"

namespace host {
namespace {

using Impl = WindowDialog::Impl;

// The dialog's code for a key, 0 when it has none.
int KeyCode(guint keyval, GdkModifierType state) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
      return (state & GDK_SHIFT_MASK) ? kKeyBacktab : kKeyTab;
    case GDK_KEY_ISO_Left_Tab:
      return kKeyBacktab;
    case GDK_KEY_Return:
    case GDK_KEY_ISO_Enter:
      return kKeyReturn;
    case GDK_KEY_KP_Enter:
      return kKeyEnter;
    case GDK_KEY_Escape:
      return kKeyEscape;
    case GDK_KEY_BackSpace:
      return kKeyBackspace;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return kKeyDelete;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return kKeyLeft;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return kKeyRight;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return kKeyUp;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return kKeyDown;
    default:
      return static_cast<int>(gdk_keyval_to_unicode(keyval));
  }
}

// Enter on a focused push button (Cancel, the Printer button) is that button's, as in
// any GTK dialog; elsewhere it is the default button's (Print).
bool ActivatesFocusedButton(PrintDialog& dialog, int code) {
  if (code != kKeyReturn && code != kKeyEnter) return false;
  ControlRef focused = dialog.focusedControl();
  return focused && ControlKindOf(focused) == kControlKindPushButton && IsControlEnabled(focused);
}

gboolean OnKeyPressed(GtkEventControllerKey* controller, guint keyval, guint, GdkModifierType state,
                      gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  // Keys of a popover (a popup's menu, a field's context menu) are that popover's.
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
  if (event && gdk_event_get_surface(event) != gtk_native_get_surface(GTK_NATIVE(ui->window))) return FALSE;
  if (ui->alertOpen) return TRUE;
  if (ui->sending) {
    // While the job is sent, Escape gives up; nothing else reaches the dialog.
    if (keyval == GDK_KEY_Escape) ui->cancelSending = true;
    return TRUE;
  }
  bool control = state & GDK_CONTROL_MASK;
  if (control && (keyval == GDK_KEY_v || keyval == GDK_KEY_V)) {
    if (!ui->summaryView) ui->pasteClipboard();
    return TRUE;
  }
  if (keyval == GDK_KEY_Insert && (state & GDK_SHIFT_MASK)) {
    if (!ui->summaryView) ui->pasteClipboard();
    return TRUE;
  }
  // Other shortcuts (Ctrl+Page Down between tabs, Alt mnemonics) stay GTK's; they
  // change no field, since the fields take text only from the platform.
  if (control || (state & GDK_ALT_MASK)) return FALSE;
  if (keyval == GDK_KEY_F2) {
    ui->toggleSummary();
    return TRUE;
  }
  if (keyval == GDK_KEY_F5) {
    // The job settings, as F5 opens them in the terminal.
    ui->openSettings();
    return TRUE;
  }
  if (keyval == GDK_KEY_F3 || keyval == GDK_KEY_F4) {
    ui->stepPane(keyval == GDK_KEY_F3 ? 1 : -1);
    return TRUE;
  }
  int code = KeyCode(keyval, state);
  if (code == 0) return FALSE;  // modifiers and keys without a character
  if (ui->summaryView && code != kKeyTab && code != kKeyBacktab && code != kKeyEscape && code != kKeyReturn &&
      code != kKeyEnter)
    return TRUE;
  // A move by the keyboard shows the focus ring, as GTK's own keyboard navigation does.
  if (code == kKeyTab || code == kKeyBacktab || (code >= kKeyLeft && code <= kKeyDown))
    gtk_window_set_focus_visible(GTK_WINDOW(ui->window), TRUE);
  if (code < ' ' || code == kKeyDelete) {
    // The dialog's own key codes (back-tab among them) are no characters.
    ui->dialog.key(ActivatesFocusedButton(ui->dialog, code) ? ' ' : code);
  } else {
    // A character past the BMP goes to the field as its two UTF-16 units.
    std::u16string units;
    cf::utf::AppendUtf16(units, static_cast<char32_t>(code));
    for (char16_t unit : units) ui->dialog.key(unit);
  }
  ui->afterAction();
  return TRUE;
}

Impl* UiOf(GtkWidget* widget) {
  return static_cast<Impl*>(g_object_get_data(G_OBJECT(widget), "printdialog-window"));
}

ControlRef ControlOf(GtkWidget* widget) {
  return static_cast<ControlRef>(g_object_get_data(G_OBJECT(widget), "printdialog-control"));
}

void OnToggled(GtkCheckButton* button, gpointer) {
  Impl* ui = UiOf(GTK_WIDGET(button));
  if (ui->updating) return;
  ControlRef control = ControlOf(GTK_WIDGET(button));
  // A radio button reports both the one left and the one chosen; the chosen one is the click.
  if (ControlKindOf(control) == kControlKindRadioButton && !gtk_check_button_get_active(button)) return;
  ui->dialog.clickControl(control);
  ui->afterAction();
}

void OnClicked(GtkButton* button, gpointer) {
  Impl* ui = UiOf(GTK_WIDGET(button));
  if (ui->sending) {
    if (GTK_WIDGET(button) == ui->cancelButton) ui->cancelSending = true;
    return;
  }
  if (ui->updating || ui->alertOpen) return;
  ui->dialog.clickControl(ControlOf(GTK_WIDGET(button)));
  ui->afterAction();
}

void OnFieldFocus(GtkEventControllerFocus* controller, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (ui->updating || ui->alertOpen) return;
  GtkWidget* entry = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
  ui->dialog.focus(ControlOf(entry));
  ui->afterAction();
}

struct PendingPaste {
  Impl* ui;
  std::string text;
};

gboolean PasteLater(gpointer data) {
  auto* pending = static_cast<PendingPaste*>(data);
  Impl* ui = pending->ui;
  ui->pendingPaste = 0;
  if (!ui->alertOpen && !ui->sending && ui->dialog.outcome() == DialogOutcome::Running) {
    ui->dialog.paste(pending->text);
    ui->afterAction();
  }
  return G_SOURCE_REMOVE;
}

// Text that a widget would insert by itself (a drop, a middle-click paste) is stopped:
// fields change only through the platform. It goes to the field as the platform's Paste
// command instead, once the widget's own handling is over, so that the field's filter
// judges it as it judges Ctrl+V (the PIN field refuses it with the bell).
void OnInsertText(GtkEditable* editable, const char* text, int length, int*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (ui->updating) return;
  g_signal_stop_emission_by_name(editable, "insert-text");
  if (ui->pendingPaste || !text) return;
  auto* pending =
      new PendingPaste{ui, length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length))};
  ui->pendingPaste = g_idle_add_full(G_PRIORITY_DEFAULT, PasteLater, pending,
                                     [](gpointer p) { delete static_cast<PendingPaste*>(p); });
}

void OnDeleteText(GtkEditable* editable, int, int, gpointer data) {
  if (!static_cast<Impl*>(data)->updating) g_signal_stop_emission_by_name(editable, "delete-text");
}

// The context menu's Paste (and the field's own paste binding) is the platform's Paste command.
void OnPasteClipboard(GtkText* text, gpointer data) {
  g_signal_stop_emission_by_name(text, "paste-clipboard");
  auto* ui = static_cast<Impl*>(data);
  if (!ui->alertOpen) ui->pasteClipboard();
}

void OnClipboardText(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, &error);
  if (error) {
    bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    if (cancelled) return;  // the window is gone
  }
  auto* ui = static_cast<Impl*>(data);
  if (text && ui->dialog.outcome() == DialogOutcome::Running) {
    ui->dialog.paste(text);
    ui->afterAction();
  }
  g_free(text);
}

void OnPopupItem(GSimpleAction* action, GVariant*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (ui->updating || ui->alertOpen) return;
  const char* name = g_action_get_name(G_ACTION(action));  // "itemN"
  for (const BoundControl& each : ui->bound) {
    if (!each.items || g_action_map_lookup_action(G_ACTION_MAP(each.items), name) != G_ACTION(action))
      continue;
    ui->dialog.choosePopupItem(each.control, std::atoi(name + 4));
    ui->afterAction();
    return;
  }
}

// The items of a popup's menu as drawn, once its first frame is painted: their texts,
// whether they can be chosen, and where (in the window's surface) a click reaches them.
void LogMenuItems(GtkWidget* widget, GtkWidget* popover, double dx, double dy, std::string& items) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child;
       child = gtk_widget_get_next_sibling(child)) {
    graphene_rect_t box;
    if (std::string(G_OBJECT_TYPE_NAME(child)) == "GtkModelButton" && gtk_widget_get_mapped(child) &&
        gtk_widget_compute_bounds(child, popover, &box)) {
      gchar* text = nullptr;
      g_object_get(child, "text", &text, nullptr);
      items += (items.size() > 1 ? "," : "") +
               JsonObject()
                   .add("text", text ? text : "")
                   .add("enabled", static_cast<bool>(gtk_widget_is_sensitive(child)))
                   .addRaw("window", "[" + std::to_string(static_cast<int>(box.origin.x + dx)) + "," +
                                         std::to_string(static_cast<int>(box.origin.y + dy)) + "," +
                                         std::to_string(static_cast<int>(box.size.width)) + "," +
                                         std::to_string(static_cast<int>(box.size.height)) + "]")
                   .str();
      g_free(text);
    }
    LogMenuItems(child, popover, dx, dy, items);
  }
}

void OnMenuPainted(GdkFrameClock* clock, gpointer data) {
  auto* popover = static_cast<GtkWidget*>(data);
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(&OnMenuPainted), data);
  Impl* ui = UiOf(popover);
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover));
  if (!ui || !surface || !GDK_IS_POPUP(surface)) return;
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(popover), &sx, &sy);
  double dx = gdk_popup_get_position_x(GDK_POPUP(surface)) + sx;
  double dy = gdk_popup_get_position_y(GDK_POPUP(surface)) + sy;
  std::string items = "[";
  LogMenuItems(popover, popover, dx, dy, items);
  ControlRef popup = ControlOf(popover);
  ui->log.write(
      JsonObject().add("event", "menu").add("popup", ControlTitle(popup)).addRaw("items", items + "]"));
}

void OnMenuMapped(GtkWidget* popover, gpointer) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover));
  if (surface)
    g_signal_connect(gdk_surface_get_frame_clock(surface), "after-paint", G_CALLBACK(OnMenuPainted), popover);
}

void OnSwitchPage(GtkNotebook*, GtkWidget*, guint page, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (ui->updating) return;
  ui->showTab(static_cast<int>(page));
}

gboolean OnCloseRequest(GtkWindow*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  // While the job is sent or written, closing the window gives up as Cancel does; during
  // a printer switch it ends the switch, and the dialog is cancelled once it has.
  if (ui->sending) {
    ui->cancelSending = true;
    if (ui->switching) ui->closeAfterSwitch = true;
    return TRUE;
  }
  if (!ui->alertOpen) {
    ui->dialog.clickControl(ui->dialog.cancelButton());
    ui->afterAction();
  }
  return TRUE;  // the window goes when the dialog ends
}

void Tag(GtkWidget* widget, Impl* ui, ControlRef control) {
  g_object_set_data(G_OBJECT(widget), "printdialog-window", ui);
  g_object_set_data(G_OBJECT(widget), "printdialog-control", control);
}

}  // namespace

void WindowDialog::Impl::installInput() {
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(OnKeyPressed), this);
  gtk_widget_add_controller(window, keys);
  g_signal_connect(window, "close-request", G_CALLBACK(OnCloseRequest), this);
  g_signal_connect(notebook, "switch-page", G_CALLBACK(OnSwitchPage), this);

  Tag(printButton, this, dialog.printButton());
  Tag(cancelButton, this, dialog.cancelButton());
  g_signal_connect(printButton, "clicked", G_CALLBACK(OnClicked), nullptr);
  g_signal_connect(cancelButton, "clicked", G_CALLBACK(OnClicked), nullptr);
  connectControls();
}

void WindowDialog::Impl::connectControls() {
  for (BoundControl& each : bound) {
    if (each.connected) continue;
    each.connected = true;
    Tag(each.widget, this, each.control);
    switch (each.kind) {
      case kControlKindRadioButton:
      case kControlKindCheckBox:
        g_signal_connect(each.widget, "toggled", G_CALLBACK(OnToggled), nullptr);
        break;
      case kControlKindPushButton:
        g_signal_connect(each.widget, "clicked", G_CALLBACK(OnClicked), nullptr);
        break;
      case kControlKindEditUnicodeText:
      case kControlKindPasswordText: {
        GtkEditable* text = gtk_editable_get_delegate(GTK_EDITABLE(each.widget));
        g_signal_connect(text, "insert-text", G_CALLBACK(OnInsertText), this);
        g_signal_connect(text, "delete-text", G_CALLBACK(OnDeleteText), this);
        g_signal_connect(text, "paste-clipboard", G_CALLBACK(OnPasteClipboard), this);
        GtkEventController* focus = gtk_event_controller_focus_new();
        g_signal_connect(focus, "enter", G_CALLBACK(OnFieldFocus), this);
        gtk_widget_add_controller(each.widget, focus);
        break;
      }
      case kControlKindPopupButton: {
        GtkWidget* popover = GTK_WIDGET(gtk_menu_button_get_popover(GTK_MENU_BUTTON(each.widget)));
        if (popover) {
          Tag(popover, this, each.control);
          g_signal_connect(popover, "map", G_CALLBACK(OnMenuMapped), nullptr);
        }
        gchar** names = g_action_group_list_actions(G_ACTION_GROUP(each.items));
        for (gchar** name = names; name && *name; ++name)
          g_signal_connect(g_action_map_lookup_action(G_ACTION_MAP(each.items), *name), "activate",
                           G_CALLBACK(OnPopupItem), this);
        g_strfreev(names);
        break;
      }
      default:
        break;
    }
  }
}

void WindowDialog::Impl::afterAction() {
  if (dialog.outcome() != DialogOutcome::Running) {
    if (loop) g_main_loop_quit(loop);
    return;
  }
  refresh();
  logState();
  if (dialog.takePrinterMenuRequest()) showPrinterMenu();
}

void WindowDialog::Impl::pasteClipboard() {
  gdk_clipboard_read_text_async(gtk_widget_get_clipboard(window), cancellable, OnClipboardText, this);
}

void WindowDialog::Impl::showTab(int index) {
  if (!dialog.hasShownPane()) return;
  // A click on a tab shows that page whatever the dialog decides: it is built first.
  buildPage(index);
  int before = dialog.currentTab();
  dialog.selectTab(index);
  summaryView = dialog.summaryOnView();
  int now = dialog.currentTab();
  buildPage(now);
  if (gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook)) != now) {
    updating = true;
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), now);
    updating = false;
  }
  if (now != before) {
    std::vector<std::string> titles = dialog.tabTitles();
    log.write(JsonObject()
                  .add("event", "tab")
                  .add("title", now < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(now)]
                                                                      : std::string()));
    if (summaryView) refreshSummary();
  }
  afterAction();
}

void WindowDialog::Impl::toggleSummary() {
  // The Summary, and back to the pane that was on view, as F2 does in the terminal.
  std::vector<std::string> titles = dialog.tabTitles();
  if (titles.empty()) return;
  if (!dialog.summaryOnView()) return showTab(static_cast<int>(titles.size()) - 1);
  DialogPane* pane = dialog.currentPane();
  auto found = pane ? std::find(titles.begin(), titles.end(), pane->title) : titles.end();
  showTab(found == titles.end() ? 0 : static_cast<int>(found - titles.begin()));
}

void WindowDialog::Impl::stepPane(int step) {
  // The next or previous pane, round the panes (the Summary is left to F2).
  int panes = static_cast<int>(dialog.tabTitles().size()) - 1;
  if (panes <= 0) return;
  int current = dialog.summaryOnView() ? (step > 0 ? -1 : panes) : dialog.currentTab();
  showTab(((current + step) % panes + panes) % panes);
}

}  // namespace host
