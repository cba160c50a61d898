// WindowBuild.cpp - the window: the printer line, a tab for each pane and one for the
// Summary, each platform control as the matching widget at the pane's own geometry,
// Cancel and the default button Print.
#include <gtk/gtk.h>

#include <algorithm>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include "CFText.h"
#include "DialogControls.h"
#include "HostText.h"
#include "PaneScale.h"
#include "WindowDialogImpl.h"

namespace host {
namespace {

// Platform controls are drawn at their own sizes: widgets give up GTK's larger minimums.
// The window's own fields (class "field") are drawn as the panes' are, at their height.
// The text's size and the check marks' follow the desktop font (see PaneScale.h).
constexpr const char* kPaneStyle = R"(
.pane { font-size: %dpx; }
.pane entry, entry.field { min-height: 0; padding-top: 0; padding-bottom: 0; }
.pane button, .pane menubutton > button { min-height: 0; padding: 0 8px; }
.pane checkbutton { min-height: 0; padding: 0; }
.pane checkbutton check, .pane checkbutton radio { min-width: %dpx; min-height: %dpx; margin: 0 4px 0 0; }
)";

int Width(const Rect& r) {
  return std::max(r.right - r.left, 1);
}
int Height(const Rect& r) {
  return std::max(r.bottom - r.top, 1);
}

void InstallStyle(double scale) {
  int mark = ScaledLength(12, scale);
  gchar* css = g_strdup_printf(kPaneStyle, ScaledLength(13, scale), mark, mark);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1);
  g_free(css);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  // The platform's field decides what a click selects; a focused field is not selected whole.
  g_object_set(gtk_settings_get_default(), "gtk-entry-select-on-focus", FALSE, nullptr);
}

// A popup's items as a menu: one action per item, so that a disabled item is shown
// disabled and cannot be activated.
GtkWidget* MakePopup(ControlRef popup, GSimpleActionGroup*& items, GtkWidget*& label) {
  items = g_simple_action_group_new();
  GMenu* menu = g_menu_new();
  MenuRef platformMenu = GetControlPopupMenuHandle(popup);
  UInt16 count = platformMenu ? CountMenuItems(platformMenu) : 0;
  for (UInt16 item = 1; item <= count; ++item) {
    CFStringRef text = nullptr;
    std::string title;
    if (CopyMenuItemTextAsCFString(platformMenu, item, &text) == noErr && text) {
      title = ToUtf8(text);
      CFRelease(text);
    }
    std::string name = "item" + std::to_string(item);
    GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
    g_action_map_add_action(G_ACTION_MAP(items), G_ACTION(action));
    g_object_unref(action);
    g_menu_append(menu, title.c_str(), ("popup." + name).c_str());
  }
  GtkWidget* button = gtk_menu_button_new();
  // The chosen item's text is cut short rather than widening the popup past its column.
  label = gtk_label_new("");
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_widget_set_hexpand(label, TRUE);
  gtk_menu_button_set_child(GTK_MENU_BUTTON(button), label);
  gtk_menu_button_set_always_show_arrow(GTK_MENU_BUTTON(button), TRUE);
  gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(button), G_MENU_MODEL(menu));
  gtk_widget_insert_action_group(button, "popup", G_ACTION_GROUP(items));
  g_object_unref(menu);
  return button;
}

}  // namespace

WindowDialog::Impl::Impl(PrintDialog& dialog, DialogSession& session, const std::string& eventLogPath)
    : dialog(dialog), session(session), eventLogPath(eventLogPath) {}

WindowDialog::Impl::~Impl() {
  if (pendingPaste) g_source_remove(pendingPaste);
  if (cancellable) {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
  }
  if (previewCancellable) {
    g_cancellable_cancel(previewCancellable);
    g_object_unref(previewCancellable);
  }
  for (BoundControl& each : bound)
    if (each.items) g_object_unref(each.items);
  destroyWindow();
  if (loop) g_main_loop_unref(loop);
}

void WindowDialog::Impl::destroyWindow() {
  // The printer menu hangs on the Printer button, which must not be finalized holding it.
  if (printerMenu) gtk_widget_unparent(printerMenu);
  printerMenu = nullptr;
  if (settingsPopover) gtk_widget_unparent(settingsPopover);
  settingsPopover = nullptr;
  if (previewPopover) gtk_widget_unparent(previewPopover);
  previewPopover = nullptr;
  previewPictures.clear();
  if (window) gtk_window_destroy(GTK_WINDOW(window));
  window = nullptr;
}

GtkWidget* WindowDialog::Impl::makeWidget(BoundControl& each) {
  ControlRef control = each.control;
  switch (each.kind) {
    case kControlKindRadioButton: {
      // A radio button in its group, also for assistive technologies.
      each.widget = GTK_WIDGET(g_object_new(GTK_TYPE_CHECK_BUTTON, "label", ControlTitle(control).c_str(),
                                            "accessible-role", GTK_ACCESSIBLE_ROLE_RADIO, nullptr));
      if (radioLeader)
        gtk_check_button_set_group(GTK_CHECK_BUTTON(each.widget), GTK_CHECK_BUTTON(radioLeader));
      else
        radioLeader = each.widget;
      break;
    }
    case kControlKindCheckBox:
      each.widget = gtk_check_button_new_with_label(ControlTitle(control).c_str());
      break;
    case kControlKindPushButton:
      each.widget = gtk_button_new_with_label(ControlTitle(control).c_str());
      break;
    case kControlKindStaticText:
      each.widget = gtk_label_new(ControlText(control).c_str());
      gtk_label_set_ellipsize(GTK_LABEL(each.widget), PANGO_ELLIPSIZE_END);
      gtk_label_set_xalign(GTK_LABEL(each.widget),
                           IsFlushRightText(control, dialog.controls()) ? 1.0f : 0.0f);
      break;
    case kControlKindEditUnicodeText:
      each.widget = gtk_entry_new();
      gtk_editable_set_width_chars(GTK_EDITABLE(each.widget), 1);
      break;
    case kControlKindPasswordText:
      // Holds the platform's masked text only: the clear PIN never reaches a widget.
      each.widget = gtk_password_entry_new();
      gtk_editable_set_width_chars(GTK_EDITABLE(each.widget), 1);
      break;
    case kControlKindPopupButton:
      each.widget = MakePopup(control, each.items, each.label);
      break;
    default:
      return nullptr;  // user panes and radio groups draw nothing of their own
  }
  return each.widget;
}

void WindowDialog::Impl::bind(ControlRef control, GtkWidget* parent, int left, int top) {
  BoundControl each;
  each.control = control;
  each.kind = ControlKindOf(control);
  if (!makeWidget(each)) return;
  Rect bounds = ScaledRect(ControlBounds(control), scale);
  gtk_widget_set_size_request(each.widget, Width(bounds), Height(bounds));
  gtk_fixed_put(GTK_FIXED(parent), each.widget, bounds.left - left, bounds.top - top);
  bound.push_back(each);
}

namespace {

// The rectangle that holds every one of the controls.
Rect Union(const std::vector<ControlRef>& controls) {
  Rect all = ControlBounds(controls.front());
  for (ControlRef control : controls) {
    Rect r = ControlBounds(control);
    all = {std::min(all.top, r.top), std::min(all.left, r.left), std::max(all.bottom, r.bottom),
           std::max(all.right, r.right)};
  }
  return all;
}

void LabelBy(GtkWidget* widget, GtkWidget* label) {
  gtk_accessible_update_relation(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_RELATION_LABELLED_BY, label, nullptr,
                                 -1);
}

}  // namespace

namespace {

// Every control of a pane, labels first, so that a control drawn over a wide label stays on top.
std::vector<ControlRef> PageControls(const PaneControls& controls) {
  std::vector<ControlRef> all = controls.staticTexts;
  all.insert(all.end(), controls.radios.begin(), controls.radios.end());
  for (const FieldControl& field : controls.fields) all.push_back(field.field);
  all.insert(all.end(), controls.others.begin(), controls.others.end());
  return all;
}

// The pane's area, grown to hold a control that a pane placed past its edge.
void SizePage(GtkWidget* fixed, const std::vector<ControlRef>& controls, double scale) {
  int width = kUserPaneBounds.right - kUserPaneBounds.left,
      height = kUserPaneBounds.bottom - kUserPaneBounds.top;
  for (ControlRef control : controls) {
    Rect bounds = ControlBounds(control);
    width = std::max<int>(width, bounds.right);
    height = std::max<int>(height, bounds.bottom);
  }
  gtk_widget_set_size_request(fixed, ScaledLength(width, scale), ScaledLength(height, scale));
}

}  // namespace

GtkWidget* WindowDialog::Impl::makePage(const DialogPane& pane) {
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_add_css_class(fixed, "pane");
  gtk_widget_set_overflow(fixed, GTK_OVERFLOW_HIDDEN);
  // Sized now, so that the window has its final size before the page is built.
  SizePage(fixed, PageControls(CollectPaneControls(pane.userPane)), scale);
  return fixed;
}

namespace {

// A scrolled view; fitToScreen() gives it the pane's size, bounded by the screen. Its
// viewport scrolls the focused control into view.
GtkWidget* MakeScroller(GtkWidget* child) {
  GtkWidget* scroller = gtk_scrolled_window_new();
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), child);
  GtkWidget* viewport = gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(scroller));
  if (GTK_IS_VIEWPORT(viewport)) gtk_viewport_set_scroll_to_focus(GTK_VIEWPORT(viewport), TRUE);
  return scroller;
}

// The work area of the monitor that shows the window (or of the first one, before it is
// shown): the screen less the panels.
GdkRectangle WorkArea(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_surface(display, surface) : nullptr;
  GListModel* monitors = gdk_display_get_monitors(display);
  GdkMonitor* first = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0));
  if (!monitor) monitor = first;
  GdkRectangle area{0, 0, 0, 0};
  if (monitor) {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_MONITOR(monitor))
      gdk_x11_monitor_get_workarea(monitor, &area);
    else
#endif
      gdk_monitor_get_geometry(monitor, &area);
  }
  if (first) g_object_unref(first);
  return area;
}

// Room kept for a window manager's title bar and frame, which the window's own size
// does not include.
constexpr int kFrameAllowance = 40;

}  // namespace

void WindowDialog::Impl::fitToScreen() {
  // The pages' views take the largest pane's size (the window does not change size from
  // tab to tab), as far as the monitor's work area leaves room beside the rest of the window.
  int paneHeight = 0, paneWidth = 0;
  for (const PanePage& page : pages) {
    int width = 0, height = 0;
    gtk_widget_get_size_request(page.fixed, &width, &height);
    paneHeight = std::max(paneHeight, height);
    paneWidth = std::max(paneWidth, width);
  }
  auto setSize = [&](int width, int height) {
    for (const PanePage& page : pages) {
      gtk_scrolled_window_set_min_content_width(GTK_SCROLLED_WINDOW(page.scroller), width);
      gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(page.scroller), height);
    }
  };
  setSize(paneWidth, paneHeight);
  GdkRectangle area = WorkArea(window);
  if (area.width <= 0 || area.height <= 0 || pages.empty()) return;
  int naturalHeight = 0, naturalWidth = 0;
  gtk_widget_measure(window, GTK_ORIENTATION_VERTICAL, -1, nullptr, &naturalHeight, nullptr, nullptr);
  gtk_widget_measure(window, GTK_ORIENTATION_HORIZONTAL, -1, nullptr, &naturalWidth, nullptr, nullptr);
  int maxHeight = area.height - kFrameAllowance - (naturalHeight - paneHeight);
  int maxWidth = area.width - (naturalWidth - paneWidth);
  if (paneHeight > maxHeight || paneWidth > maxWidth)
    setSize(std::clamp(maxWidth, 200, paneWidth), std::clamp(maxHeight, 100, paneHeight));
}

void WindowDialog::Impl::buildPage(int index) {
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  PanePage& page = pages[static_cast<size_t>(index)];
  if (page.built) return;
  page.built = true;
  PaneControls controls = CollectPaneControls(page.pane->userPane);
  std::vector<ControlRef> all = PageControls(controls);
  SizePage(page.fixed, all, scale);
  radioLeader = nullptr;
  // The radio buttons sit in a group of their own, which assistive technologies name by
  // the group's title.
  GtkWidget* group = nullptr;
  Rect groupBounds{};
  if (!controls.radios.empty()) {
    groupBounds = ScaledRect(Union(controls.radios), scale);
    group =
        GTK_WIDGET(g_object_new(GTK_TYPE_FIXED, "accessible-role", GTK_ACCESSIBLE_ROLE_RADIO_GROUP, nullptr));
    gtk_widget_set_size_request(group, Width(groupBounds), Height(groupBounds));
    gtk_fixed_put(GTK_FIXED(page.fixed), group, groupBounds.left, groupBounds.top);
  }
  for (ControlRef control : all) {
    if (group && ControlKindOf(control) == kControlKindRadioButton)
      bind(control, group, groupBounds.left, groupBounds.top);
    else
      bind(control, page.fixed);
  }
  // Controls are named by their labels, for assistive technologies (a field never by its text).
  for (const FieldControl& field : controls.fields) {
    GtkWidget* entry = widgetFor(field.field);
    GtkWidget* label = widgetFor(field.label);
    if (entry && label) LabelBy(entry, label);
  }
  for (const OptionControl& option : controls.options) {
    GtkWidget* popup = option.popup ? widgetFor(option.control) : nullptr;
    GtkWidget* label = widgetFor(option.label);
    if (!popup || !label) continue;
    LabelBy(popup, label);
    // The menu button's own button is what a screen reader lands on.
    if (GtkWidget* button = gtk_widget_get_first_child(popup)) LabelBy(button, label);
  }
  if (group && controls.radioGroupLabel)
    if (GtkWidget* title = widgetFor(controls.radioGroupLabel)) LabelBy(group, title);
  connectControls();
}

GtkWidget* WindowDialog::Impl::buildButtons() {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
  copiesAndPages = buildCopiesAndPages();
  gtk_widget_set_hexpand(copiesAndPages, TRUE);
  gtk_box_append(GTK_BOX(row), copiesAndPages);
  cancelButton = gtk_button_new_with_label(ControlTitle(dialog.cancelButton()).c_str());
  printButton = gtk_button_new_with_label(ControlTitle(dialog.printButton()).c_str());
  gtk_widget_add_css_class(printButton, "suggested-action");
  gtk_box_append(GTK_BOX(row), cancelButton);
  gtk_box_append(GTK_BOX(row), printButton);
  return row;
}

void WindowDialog::Impl::build() {
  scale = DesktopFontScale();
  InstallStyle(scale);
  window = gtk_window_new();
  // Under the print portal the window carries the application's title.
  std::string windowTitle = portalSocket >= 0 && !portalTitle.empty() ? portalTitle : "Print";
  gtk_window_set_title(GTK_WINDOW(window), windowTitle.c_str());
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_widget_set_margin_start(content, 12);
  gtk_widget_set_margin_end(content, 12);
  gtk_widget_set_margin_top(content, 10);
  gtk_widget_set_margin_bottom(content, 10);
  gtk_window_set_child(GTK_WINDOW(window), content);

  jobSettingsRow = buildJobSettings();
  gtk_box_append(GTK_BOX(content), jobSettingsRow);
  notebook = gtk_notebook_new();
  gtk_box_append(GTK_BOX(content), notebook);
  statusLabel = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(statusLabel), 0.0f);
  gtk_box_append(GTK_BOX(content), statusLabel);
  gtk_box_append(GTK_BOX(content), buildButtons());
  buildPages();
  gtk_window_set_default_widget(GTK_WINDOW(window), printButton);
  installInput();
}

void WindowDialog::Impl::buildPages() {
  pages.clear();
  for (const DialogPane& pane : dialog.panes()) {
    if (!pane.shown) continue;
    GtkWidget* fixed = makePage(pane);
    GtkWidget* scroller = MakeScroller(fixed);
    pages.push_back({&pane, scroller, fixed, false});
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), scroller, gtk_label_new(pane.title.c_str()));
  }
  buildPage(dialog.currentTab());
  if (pages.empty()) {
    // No pane to show: say why, and offer only Cancel.
    std::string reasons;
    for (const DialogPane& pane : dialog.panes()) reasons += pane.title + ": " + pane.refusal + "\n";
    for (const std::string& problem : dialog.loadProblems()) reasons += problem + "\n";
    if (reasons.empty()) reasons = "No dialog-extension pane could be loaded.";
    GtkWidget* why = gtk_label_new(reasons.c_str());
    gtk_label_set_wrap(GTK_LABEL(why), TRUE);
    gtk_widget_set_size_request(why, ScaledLength(kUserPaneBounds.right, scale),
                                ScaledLength(kUserPaneBounds.bottom, scale));
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), why, gtk_label_new("No pane"));
  }
  summaryGrid = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(summaryGrid), 12);
  gtk_grid_set_row_spacing(GTK_GRID(summaryGrid), 4);
  gtk_widget_set_margin_top(summaryGrid, 10);
  gtk_widget_set_margin_start(summaryGrid, 10);
  // The Summary scrolls within the panes' size: it never grows the window.
  summaryScroller = MakeScroller(summaryGrid);
  summaryPage = gtk_notebook_append_page(GTK_NOTEBOOK(notebook), summaryScroller,
                                         gtk_label_new(HostText("Summary").c_str()));
  if (printerLabel) gtk_label_set_text(GTK_LABEL(printerLabel), printerNote().c_str());
  gtk_widget_set_sensitive(printButton, dialog.hasShownPane());
  fitToScreen();
}

void WindowDialog::Impl::rebuildPanes() {
  updating = true;
  while (gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook)) > 0)
    gtk_notebook_remove_page(GTK_NOTEBOOK(notebook), -1);
  // The panes' controls went with the panes; the dialog's own stay.
  std::erase_if(bound, [](BoundControl& each) {
    if (each.host) return false;
    if (each.items) g_object_unref(each.items);
    return true;
  });
  summaryView = dialog.summaryOnView();
  buildPages();
  // The notebook shows the tab the dialog has on view, the one page built.
  gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook), dialog.currentTab());
  connectControls();
  updating = false;
  lastLayout.clear();
}

}  // namespace host
