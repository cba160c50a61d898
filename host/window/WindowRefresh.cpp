// WindowRefresh.cpp - the widgets show what the platform holds: visibility, enabling,
// values, the fields' texts (masked for the PIN) and the keyboard focus. Nothing a
// widget shows comes from anywhere else.
#include <algorithm>
#include <cstdio>

#include "CFText.h"
#include "DialogControls.h"
#include "HostText.h"
#include "WindowDialogImpl.h"

namespace host {
namespace {

// A popup's value is the one-based number of its chosen item. No menu, a value below 1 or a failed
// copy gives an empty string, so a popup with nothing chosen shows an empty label.
std::string MenuItemText(MenuRef menu, int item) {
  CFStringRef text = nullptr;
  if (!menu || item < 1 ||
      CopyMenuItemTextAsCFString(menu, static_cast<MenuItemIndex>(item), &text) != noErr || !text)
    return "";
  // The platform's Copy call hands over a reference that is ours to release, so the text is
  // converted first and released before returning.
  std::string utf8 = ToUtf8(text);
  CFRelease(text);
  return utf8;
}

// The widget's border box in the window's surface, where a pointer would click it.
std::string RectJson(GtkWidget* window, GtkWidget* widget) {
  // The result is raw JSON, either an array [x, y, width, height] or the bare word null, so
  // callers must pass it through addRaw.
  graphene_rect_t box;
  if (!gtk_widget_get_mapped(widget) || !gtk_widget_compute_bounds(widget, window, &box)) return "null";
  double sx = 0, sy = 0;
  // Bounds are relative to the window widget, whose origin may lie inside its surface because of
  // the drawn shadow. With an offset of 14, a widget at x 10.6 is written as 24, since the cast
  // drops the fraction.
  gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
  return "[" + std::to_string(static_cast<int>(box.origin.x + sx)) + "," +
         std::to_string(static_cast<int>(box.origin.y + sy)) + "," +
         std::to_string(static_cast<int>(box.size.width)) + "," +
         std::to_string(static_cast<int>(box.size.height)) + "]";
}

// Glyphs that no font had, over every label in widget: 0 when the texts render.
int MissingGlyphs(GtkWidget* widget) {
  // Counts this widget's own text if it is a label, then adds what the same call finds in each
  // child, so one call on a button or tab covers the labels nested in it.
  int missing = 0;
  if (GTK_IS_LABEL(widget))
    missing += pango_layout_get_unknown_glyphs_count(gtk_label_get_layout(GTK_LABEL(widget)));
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child;
       child = gtk_widget_get_next_sibling(child))
    missing += MissingGlyphs(child);
  return missing;
}

std::string ScaleJson(double scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", scale);
  return text;
}

std::string TooltipOf(GtkWidget* widget) {
  // GTK returns null for a widget without a tooltip, and a std::string must not be built from
  // null.
  const char* text = gtk_widget_get_tooltip_text(widget);
  return text ? text : "";
}

}  // namespace

// Maps a platform control to the widget that stands for it, or null when there is none.
// refreshFocus takes null to mean that nothing in the window should hold the focus.
GtkWidget* WindowDialog::Impl::widgetFor(ControlRef control) const {
  if (!control) return nullptr;
  if (control == dialog.printButton()) return printButton;
  if (control == dialog.cancelButton()) return cancelButton;
  if (ControlKindOf(control) == kControlKindRadioGroup) {
    // The group's focus is on the button under its keyboard cursor.
    PaneControls controls = dialog.controls();
    // A radio group has no widget of its own here, so the control is replaced by the radio button
    // at the cursor and then looked up like the others. A cursor outside the list, such as -1,
    // gives null.
    int cursor = dialog.radioCursor();
    if (cursor < 0 || cursor >= static_cast<int>(controls.radios.size())) return nullptr;
    control = controls.radios[static_cast<size_t>(cursor)];
  }
  for (const BoundControl& each : bound)
    if (each.control == control) return each.widget;
  return nullptr;
}

// Copies one control's state to its widget, in that direction only. Values and texts are compared
// before they are set, because setting them makes GTK emit change signals and would disturb a
// widget that is already right.
void WindowDialog::Impl::refreshControl(const BoundControl& each) {
  ControlRef control = each.control;
  GtkWidget* widget = each.widget;
  gtk_widget_set_visible(widget, IsControlVisible(control));
  gtk_widget_set_sensitive(widget, IsControlEnabled(control));
  switch (each.kind) {
    case kControlKindRadioButton:
    case kControlKindCheckBox: {
      // Only the checked value counts as active; a control holding another value, such as a mixed
      // state, shows as unchecked.
      gboolean active = GetControlValue(control) == kControlCheckBoxCheckedValue;
      if (gtk_check_button_get_active(GTK_CHECK_BUTTON(widget)) != active)
        gtk_check_button_set_active(GTK_CHECK_BUTTON(widget), active);
      break;
    }
    case kControlKindPushButton: {
      // The Printer button is titled with the printer's name, which a choice changes.
      std::string title = ControlTitle(control) + (control == dialog.printerButton() ? "  \u25BE" : "");
      // The arrow is part of the compared title. Compared without it, the Printer button would
      // differ from its label on every refresh and be set again each time.
      if (title != gtk_button_get_label(GTK_BUTTON(widget))) {
        gtk_button_set_label(GTK_BUTTON(widget), title.c_str());
        if (control == dialog.printerButton()) {
          // A long name is cut short; the tooltip has it whole.
          GtkWidget* label = gtk_button_get_child(GTK_BUTTON(widget));
          // The label inside the button belongs to GTK and is reached only through the button's
          // child, so the cast is made after checking its type. The limits are applied again with
          // each new title.
          if (GTK_IS_LABEL(label)) {
            gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
            gtk_label_set_max_width_chars(GTK_LABEL(label), 32);
          }
          gtk_widget_set_tooltip_text(widget, ControlTitle(control).c_str());
        }
      }
      break;
    }
    case kControlKindStaticText: {
      std::string text = ControlText(control);
      if (text != gtk_label_get_text(GTK_LABEL(widget))) gtk_label_set_text(GTK_LABEL(widget), text.c_str());
      break;
    }
    case kControlKindEditUnicodeText:
    case kControlKindPasswordText: {
      // 'cfst' is the masked text for the PIN field: one bullet a character.
      std::string text = ControlText(control);
      // Setting the text resets the cursor, so an unchanged field is left alone and typing in the
      // middle is not disturbed. When the platform's text differs, it replaces the widget's and -1
      // puts the cursor at the end.
      if (text != gtk_editable_get_text(GTK_EDITABLE(widget))) {
        gtk_editable_set_text(GTK_EDITABLE(widget), text.c_str());
        gtk_editable_set_position(GTK_EDITABLE(widget), -1);
      }
      break;
    }
    case kControlKindPopupButton: {
      // The chosen item's text goes to a separate label, and the items themselves are actions in
      // each.items, named item1, item2 and so on after their menu numbers. A menu of three items
      // thus updates item1 to item3.
      MenuRef menu = GetControlPopupMenuHandle(control);
      std::string text = MenuItemText(menu, GetControlValue(control));
      if (each.label && text != gtk_label_get_text(GTK_LABEL(each.label)))
        gtk_label_set_text(GTK_LABEL(each.label), text.c_str());
      UInt16 count = menu ? CountMenuItems(menu) : 0;
      for (UInt16 item = 1; item <= count; ++item) {
        GAction* action =
            g_action_map_lookup_action(G_ACTION_MAP(each.items), ("item" + std::to_string(item)).c_str());
        // An item without an action of that name is passed over. Enabling is refreshed every time,
        // as a choice elsewhere may change which items are allowed.
        if (action) g_simple_action_set_enabled(G_SIMPLE_ACTION(action), IsMenuItemEnabled(menu, item));
      }
      break;
    }
    default:
      break;
  }
}

// Moves GTK's focus to where the platform says it is, then logs the change. While the summary is
// on view the focus is left alone and no event is written.
void WindowDialog::Impl::refreshFocus() {
  if (summaryView) return;
  GtkWidget* target = widgetFor(dialog.focusedControl());
  GtkWidget* current = gtk_window_get_focus(GTK_WINDOW(window));
  if (!target || !gtk_widget_get_visible(target)) {
    // With no target, or a hidden one, GTK's focus is cleared so that keys do not go to a widget
    // the platform does not regard as focused.
    if (current) gtk_window_set_focus(GTK_WINDOW(window), nullptr);
  } else if (current != target && !(current && gtk_widget_is_ancestor(current, target))) {
    // In a text entry GTK focuses an inner text widget, so a focus inside the target already
    // counts as right. Grabbing it again would select the whole text, and the next key typed would
    // replace it.
    gtk_widget_grab_focus(target);
  }
  std::string name = focusName();
  // refresh may run often, so an event is written only when the name differs from the last one
  // logged. Moving within a radio group counts, as the name is that of the button under the
  // cursor.
  if (name != lastFocus) {
    lastFocus = name;
    log.write(JsonObject()
                  .add("event", "focus")
                  .add("control", name)
                  .add("focusVisible", static_cast<bool>(gtk_window_get_focus_visible(GTK_WINDOW(window)))));
  }
}

// Finds a readable name for the log. Edit fields are named by their labels, so what the user
// typed, a PIN included, does not get into the name; a field without a label gives an empty
// string.
std::string WindowDialog::Impl::focusName() const {
  ControlRef focused = dialog.focusedControl();
  if (!focused) return "";
  OSType kind = ControlKindOf(focused);
  if (focused == dialog.copiesField()) return HostText("Copies:");
  if (focused == dialog.pagesField()) return HostText("Pages:");
  if (IsEditField(focused)) {
    for (const FieldControl& field : dialog.controls().fields)
      if (field.field == focused && field.label) return ControlText(field.label);
    return "";
  }
  if (kind == kControlKindRadioGroup) {
    // widgetFor resolves the group to the widget of the button under its cursor, and the bound
    // list then leads from that widget back to the button's control and its title.
    GtkWidget* radio = widgetFor(focused);
    for (const BoundControl& each : bound)
      if (each.widget == radio) return ControlTitle(each.control);
    return "";
  }
  return ControlTitle(focused);
}

void WindowDialog::Impl::refreshSummary() {
  // The grid is rebuilt from nothing each time. Each pass removes the first child, so the loop
  // ends when the grid is empty and no old rows remain under the new ones.
  while (GtkWidget* child = gtk_widget_get_first_child(summaryGrid))
    gtk_grid_remove(GTK_GRID(summaryGrid), child);
  std::string json = "[";
  int row = 0;
  // Tells whether a pair has been written yet, across panes and job settings alike, so the commas
  // come out right in one flat array. Headings are shown but not logged.
  bool any = false;
  for (const PaneSummary& pane : dialog.summaryByPane()) {
    // Each pane's pairs under its title.
    GtkWidget* heading = gtk_label_new(pane.title.c_str());
    gtk_widget_add_css_class(heading, "heading");
    gtk_label_set_xalign(GTK_LABEL(heading), 0.0f);
    // A heading spans both columns and takes a row. For a pair, only the second attach advances
    // the row, so a first pane with two pairs fills rows 0 to 2 and the next heading lands on row
    // 3.
    gtk_grid_attach(GTK_GRID(summaryGrid), heading, 0, row++, 2, 1);
    for (const auto& [title, value] : pane.pairs) {
      GtkWidget* name = gtk_label_new(title.c_str());
      gtk_label_set_xalign(GTK_LABEL(name), 1.0f);
      gtk_widget_add_css_class(name, "dim-label");
      GtkWidget* text = gtk_label_new(value.c_str());
      gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
      gtk_grid_attach(GTK_GRID(summaryGrid), name, 0, row, 1, 1);
      gtk_grid_attach(GTK_GRID(summaryGrid), text, 1, row++, 1, 1);
      json += std::string(any ? "," : "") + "[" + JsonQuote(title) + "," + JsonQuote(value) + "]";
      any = true;
    }
  }
  // The dialog's own settings after the panes'.
  GtkWidget* heading = gtk_label_new(HostText("Job Settings").c_str());
  gtk_widget_add_css_class(heading, "heading");
  gtk_label_set_xalign(GTK_LABEL(heading), 0.0f);
  gtk_grid_attach(GTK_GRID(summaryGrid), heading, 0, row++, 2, 1);
  auto settings = dialog.jobSettingsSummary();
  for (const auto& [title, value] : settings) {
    GtkWidget* name = gtk_label_new(title.c_str());
    gtk_label_set_xalign(GTK_LABEL(name), 1.0f);
    gtk_widget_add_css_class(name, "dim-label");
    GtkWidget* text = gtk_label_new(value.c_str());
    gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
    gtk_grid_attach(GTK_GRID(summaryGrid), name, 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(summaryGrid), text, 1, row++, 1, 1);
    // The flag carries over from the panes, so the first setting gets a comma if a pane had pairs
    // and none if they were all empty.
    json += std::string(any ? "," : "") + "[" + JsonQuote(title) + "," + JsonQuote(value) + "]";
    any = true;
  }
  log.write(JsonObject().add("event", "summary").addRaw("pairs", json + "]"));
}

void WindowDialog::Impl::refresh() {
  // The flag is up while widgets are changed from here, which lets signal handlers tell these
  // changes from the user's. Controls come before the focus, because refreshFocus tests the
  // visibility that refreshControl has just set.
  updating = true;
  for (const BoundControl& each : bound) refreshControl(each);
  refreshFocus();
  updating = false;
}

void WindowDialog::Impl::logState() {
  // Gathering the state takes nested searches over fields and widgets, so nothing is gathered when
  // the log is off.
  if (!log.enabled()) return;
  DialogState state = dialog.state();
  std::string fields = "[";
  for (const FieldState& field : state.fields) {
    // What the widget shows beside what the platform's field holds (masked for the PIN).
    std::string shown;
    // A field's state is matched to its control by the label's text. Where no labelled control
    // matches, or it has no widget, shown stays empty.
    for (const FieldControl& control : dialog.controls().fields) {
      if (!control.label || ControlText(control.label) != field.label) continue;
      if (GtkWidget* widget = widgetFor(control.field)) shown = gtk_editable_get_text(GTK_EDITABLE(widget));
    }
    fields += (fields.size() > 1 ? "," : "") + JsonObject()
                                                   .add("label", field.label)
                                                   .add("visible", field.visible)
                                                   .add("text", field.text)
                                                   .add("shown", shown)
                                                   .str();
  }
  std::string options = "[";
  for (const OptionControlState& option : state.options) {
    std::string disabled = "[";
    for (const std::string& item : option.disabled)
      disabled += (disabled.size() > 1 ? "," : "") + JsonQuote(item);
    // A size above 1 means something already follows the opening bracket, so the first entry gets
    // no comma. The inner list of disabled items is built the same way.
    options += (options.size() > 1 ? "," : "") + JsonObject()
                                                     .add("label", option.label)
                                                     .add("value", option.value)
                                                     .add("enabled", option.enabled)
                                                     .addRaw("disabled", disabled + "]")
                                                     .str();
  }
  log.write(JsonObject()
                .add("event", "state")
                .add("choice", state.choice)
                .add("focus", focusName())
                .add("summaryView", summaryView)
                .addRaw("fields", fields + "]")
                .addRaw("options", options + "]"));
}

// Describes where everything is drawn, for the page on view only. The whole event is built as one
// string first, so that it can be compared with the last one.
void WindowDialog::Impl::logLayout() {
  if (!log.enabled()) return;
  std::string controls = "[", own = "[";
  // The page on view (its scrolled view) and the pane in it: the controls' places are
  // given in the pane, which scrolls.
  int current = gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook));
  // With no pages in the notebook this is null, and the event then gives the notebook's own
  // rectangle as the pane.
  GtkWidget* area = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), current);
  // The index is checked against the list of panes, as a notebook page need not have an entry
  // there. Such a page is measured against itself.
  GtkWidget* paneArea = current >= 0 && current < static_cast<int>(pages.size())
                            ? pages[static_cast<size_t>(current)].fixed
                            : area;
  for (const BoundControl& each : bound) {
    // Hidden controls and those on other tabs are not mapped and have no place to report.
    if (!gtk_widget_get_mapped(each.widget)) continue;
    if (each.host) {
      // The dialog's own controls sit in the window's rows, not at a pane's geometry.
      own += (own.size() > 1 ? "," : "") +
             JsonObject()
                 .add("title", IsEditField(each.control) ? "" : ControlTitle(each.control))
                 .add("field", each.control == dialog.copiesField()  ? "copies"
                               : each.control == dialog.pagesField() ? "pages"
                                                                     : "printer")
                 .addRaw("window", RectJson(window, each.widget))
                 .add("tooltip", TooltipOf(each.widget))
                 .str();
      continue;
    }
    // The two rectangles are written in different orders: bounds as top, left, bottom, right and
    // pane as x, y, width, height. A control at [10,20,30,120] drawn exactly there gives a pane
    // entry of [20,10,100,20].
    Rect b = ControlBounds(each.control);
    // The widget's border box in the pane (its own coordinates start inside its padding).
    graphene_rect_t box;
    if (!paneArea || !gtk_widget_compute_bounds(each.widget, paneArea, &box))
      graphene_rect_init(&box, 0, 0, 0, 0);
    // The kind is a four-character code with its first character in the highest byte, so
    // 0x61626364 becomes "abcd". The closing zero makes it a C string.
    char kind[5] = {static_cast<char>(each.kind >> 24), static_cast<char>(each.kind >> 16),
                    static_cast<char>(each.kind >> 8), static_cast<char>(each.kind), 0};
    // A field is named by its label, never by its text.
    std::string name =
        IsEditField(each.control)
            ? ""
            : (each.kind == kControlKindStaticText ? ControlText(each.control) : ControlTitle(each.control));
    JsonObject entry;
    entry.add("kind", kind)
        .add("title", name)
        .addRaw("bounds", "[" + std::to_string(b.top) + "," + std::to_string(b.left) + "," +
                              std::to_string(b.bottom) + "," + std::to_string(b.right) + "]")
        .addRaw("pane", "[" + std::to_string(static_cast<int>(box.origin.x)) + "," +
                            std::to_string(static_cast<int>(box.origin.y)) + "," +
                            std::to_string(static_cast<int>(box.size.width)) + "," +
                            std::to_string(static_cast<int>(box.size.height)) + "]")
        .addRaw("window", RectJson(window, each.widget))
        .add("missingGlyphs", MissingGlyphs(each.widget));
    // What a choice widget shows: its check mark, or a popup's chosen item.
    if (each.kind == kControlKindRadioButton || each.kind == kControlKindCheckBox) {
      // Read from the widget rather than the control, so the log shows what the user sees even if
      // the two differ.
      entry.add("on", static_cast<bool>(gtk_check_button_get_active(GTK_CHECK_BUTTON(each.widget))));
    } else if (each.kind == kControlKindPopupButton) {
      entry.add("shows", each.label ? gtk_label_get_text(GTK_LABEL(each.label)) : "");
    }
    controls += (controls.size() > 1 ? "," : "") + entry.str();
  }
  std::string tabs = "[";
  // From here on this local count hides the member list of the same name used above.
  int pages = gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook));
  for (int i = 0; i < pages; ++i) {
    GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), i);
    // The casts below rely on each tab's label being a plain GtkLabel.
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(notebook), page);
    tabs += (i ? "," : "") + JsonObject()
                                 .add("title", gtk_label_get_text(GTK_LABEL(label)))
                                 .addRaw("window", RectJson(window, label))
                                 .add("missingGlyphs", MissingGlyphs(label))
                                 .str();
  }
  std::string layout = JsonObject()
                           .add("event", "layout")
                           .addRaw("pane", RectJson(window, area ? area : notebook))
                           .addRaw("scale", ScaleJson(scale))
                           .addRaw("print", RectJson(window, printButton))
                           .addRaw("cancel", RectJson(window, cancelButton))
                           .addRaw("settings", settingsButton ? RectJson(window, settingsButton) : "null")
                           .addRaw("preview", previewButton ? RectJson(window, previewButton) : "null")
                           .addRaw("tabs", tabs + "]")
                           .addRaw("controls", controls + "]")
                           .addRaw("own", own + "]")
                           .str();
  // An unchanged layout is not written again, so this may be called as often as needed. Any
  // difference, such as a moved widget or a new tooltip, writes the whole event anew.
  if (layout == lastLayout) return;
  lastLayout = layout;
  log.writeLine(layout);
}

}  // namespace host
