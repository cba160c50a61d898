// WindowMoreSettings.cpp - the standard job settings (collate, page order, orientation,
// pages per sheet, scaling, when to print, priority, billing, cover pages) in a popover
// of their own beside Copies and Pages. They are plain GTK widgets that take their keys
// themselves (the popover is a surface of its own); each choice goes to the dialog's
// JobSettings at once, each text when it is entered or the popover closes, and a value
// the setting refuses rings the bell with its message.
#include "HostText.h"
#include "JobSettings.h"
#include "WindowDialogImpl.h"

namespace host {
namespace {

using Impl = WindowDialog::Impl;

// Compared by content with the attributes from StandardJobSettings(), so the spelling must match
// there. On a mismatch, job-hold-until would be built and committed as a plain setting, without
// its pair of widgets.
constexpr const char* kHold = "job-hold-until";
// This name and the next only tag the two file widgets and label their log lines. They are no job
// settings and are not passed to setJobSetting.
constexpr const char* kOutputFile = "output-file";
constexpr const char* kOutputFormat = "output-format";

// The object data holds the bare pointer, with no copy and no destroy function, so the tagged
// string has to outlive the widget.
const char* AttributeOf(GtkWidget* widget) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "printdialog-setting"));
}

Impl* UiOf(GtkWidget* widget) {
  return static_cast<Impl*>(g_object_get_data(G_OBJECT(widget), "printdialog-window"));
}

// A choice's value: "" (the printer's default) first, then the setting's choices.
std::string ChoiceValue(const char* attribute, guint index) {
  // Item 0 is the default and the setting's choices follow it, so item 1 is choices[0] and item 3
  // is choices[2]. An index past the choices, or an attribute not found, also ends as "".
  if (index == 0 || index == GTK_INVALID_LIST_POSITION) return "";
  for (const JobSettingKind& kind : StandardJobSettings())
    if (std::string_view(kind.attribute) == attribute && index <= kind.choices.size())
      return kind.choices[index - 1].first;
  return "";
}

// Runs on each change of the selection, including one made by refreshSettings; the updating flag
// stops that one from being committed back. The hold choice is only half of its setting, so
// commitHold reads it together with the time field.
void OnChoice(GObject* dropdown, GParamSpec*, gpointer) {
  GtkWidget* widget = GTK_WIDGET(dropdown);
  Impl* ui = UiOf(widget);
  if (!ui || ui->updating) return;
  const char* attribute = AttributeOf(widget);
  guint selected = gtk_drop_down_get_selected(GTK_DROP_DOWN(widget));
  if (std::string_view(attribute) == kHold)
    ui->commitHold();
  else
    ui->commitSetting(attribute, ChoiceValue(attribute, selected));
}

// Needs no updating test, because "activate" comes from Enter and not from gtk_editable_set_text.
// Apart from the hold time, the text is committed even when it equals the stored value.
void OnEntryActivate(GtkEntry* entry, gpointer) {
  Impl* ui = UiOf(GTK_WIDGET(entry));
  if (!ui) return;
  if (std::string_view(AttributeOf(GTK_WIDGET(entry))) == kHold)
    ui->commitHold();
  else
    ui->commitSetting(AttributeOf(GTK_WIDGET(entry)), gtk_editable_get_text(GTK_EDITABLE(entry)));
}

// Catches text that was typed but not confirmed with Enter. Both calls compare with what the
// dialog already holds, so closing does not commit every field again.
void OnSettingsClosed(GtkPopover*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  ui->commitSettingTexts();
  ui->commitOutput();
}

void OnOutputActivate(GtkEntry*, gpointer data) {
  static_cast<Impl*>(data)->commitOutput();
}

// refreshSettings sets this drop-down too, hence the updating test. Without it, filling in the
// widgets would send the output choice back to the dialog.
void OnOutputFormat(GObject*, GParamSpec*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (!ui->updating) ui->commitOutput();
}

void OnSettingsButton(GtkButton*, gpointer data) {
  static_cast<Impl*>(data)->openSettings();
}

// Where each setting's widget is drawn, in the window's surface, whenever that changed
// (a choice can widen the popover).
void OnSettingsPainted(GdkFrameClock*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  GtkWidget* popover = ui->settingsPopover;
  GdkSurface* surface = popover ? gtk_native_get_surface(GTK_NATIVE(popover)) : nullptr;
  // This handler runs after every painted frame while the popover is mapped, so it leaves before
  // measuring anything when the log is off.
  if (!surface || !GDK_IS_POPUP(surface) || !ui->log.enabled()) return;
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(popover), &sx, &sy);
  // Bounds are relative to the popover, so the popup's position and the offset of the widget
  // within its surface are added. With a popup at x 100, an offset of 12 and a widget at x 20, the
  // log gets 132.
  double dx = gdk_popup_get_position_x(GDK_POPUP(surface)) + sx;
  double dy = gdk_popup_get_position_y(GDK_POPUP(surface)) + sy;
  std::string widgets = "[";
  for (GtkWidget* widget : ui->settingWidgets) {
    graphene_rect_t box;
    if (!gtk_widget_compute_bounds(widget, popover, &box)) continue;
    // The string starts as "[", so a length above 1 means an item is already there and a comma is
    // due.
    widgets += (widgets.size() > 1 ? "," : "") +
               JsonObject()
                   .add("setting", AttributeOf(widget))
                   .add("kind", GTK_IS_DROP_DOWN(widget) ? "choice" : "text")
                   .addRaw("window", "[" + std::to_string(static_cast<int>(box.origin.x + dx)) + "," +
                                         std::to_string(static_cast<int>(box.origin.y + dy)) + "," +
                                         std::to_string(static_cast<int>(box.size.width)) + "," +
                                         std::to_string(static_cast<int>(box.size.height)) + "]")
                   .str();
  }
  std::string event = JsonObject().add("event", "settings-shown").addRaw("widgets", widgets + "]").str();
  // The serialized event is itself the key for spotting a change: an identical layout on the next
  // frame writes nothing, while a moved or resized widget gives a new line.
  if (event == ui->lastSettingsLayout) return;
  ui->lastSettingsLayout = event;
  ui->log.writeLine(event);
}

// The frame clock belongs to the popover's surface, so the handler is connected at each mapping
// and taken off again in OnSettingsUnmapped. Left connected, handlers would pile up with each
// opening.
void OnSettingsMapped(GtkWidget* popover, gpointer data) {
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover)))
    g_signal_connect(gdk_surface_get_frame_clock(surface), "after-paint", G_CALLBACK(OnSettingsPainted),
                     data);
}

void OnSettingsUnmapped(GtkWidget* popover, gpointer data) {
  // Disconnecting matches both the function and the data, so the data has to be the same Impl
  // pointer that OnSettingsMapped connected with.
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover)))
    g_signal_handlers_disconnect_by_func(gdk_surface_get_frame_clock(surface),
                                         reinterpret_cast<gpointer>(&OnSettingsPainted), data);
  // Forgetting the last layout makes the next opening log its widgets even if nothing has moved.
  static_cast<Impl*>(data)->lastSettingsLayout.clear();
}

GtkWidget* Label(const char* text) {
  GtkWidget* label = gtk_label_new(HostText(text).c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 1.0f);
  return label;
}

}  // namespace

void WindowDialog::Impl::openSettings() {
  // F5 and the button both come here, so the guards against a running send and an open alert cover
  // both. settingsButton stays unset until buildMoreSettings has made the popover's anchor.
  if (sending || alertOpen || !settingsButton) return;
  // Built at the first click: the window's first frame does without it.
  if (!settingsPopover) buildSettingsPopover();
  gtk_popover_popup(GTK_POPOVER(settingsPopover));
}

GtkWidget* WindowDialog::Impl::buildMoreSettings() {
  // Alt and the first letter opens it too (so does F5).
  settingsButton = gtk_button_new_with_mnemonic(("_" + HostText("More Settings...")).c_str());
  g_signal_connect(settingsButton, "clicked", G_CALLBACK(OnSettingsButton), this);
  return settingsButton;
}

// Must run once only: it appends to settingWidgets and settingEntries without clearing them.
// openSettings ensures that by testing settingsPopover, and later openings reuse the same widgets
// with whatever they hold.
void WindowDialog::Impl::buildSettingsPopover() {
  settingsPopover = gtk_popover_new();
  gtk_popover_set_position(GTK_POPOVER(settingsPopover), GTK_POS_TOP);
  gtk_widget_set_parent(settingsPopover, settingsButton);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
  // Two columns of settings, so that the popover fits above the buttons.
  int cell = 0;
  // Each cell takes two grid columns, label then widget, filling left to right. Cell 3 goes to row
  // 1 with its label in column 2 and its widget in column 3, and the odd cell's margin sets the
  // right half apart. In the accessibility call, nullptr ends the list of labels and -1 the list
  // of relations.
  auto attach = [&grid, &cell](GtkWidget* label, GtkWidget* widget) {
    gtk_widget_set_margin_start(label, cell % 2 ? 16 : 0);
    gtk_grid_attach(GTK_GRID(grid), label, (cell % 2) * 2, cell / 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), widget, (cell % 2) * 2 + 1, cell / 2, 1, 1);
    gtk_accessible_update_relation(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_RELATION_LABELLED_BY, label,
                                   nullptr, -1);
    ++cell;
  };
  // Everything tagged joins settingWidgets, the list that refreshSettings fills in and
  // OnSettingsPainted logs. The window and setting pointers are what the shared signal handlers
  // find their way by.
  auto tag = [this](GtkWidget* widget, const char* attribute) {
    g_object_set_data(G_OBJECT(widget), "printdialog-window", this);
    g_object_set_data(G_OBJECT(widget), "printdialog-setting", const_cast<char*>(attribute));
    settingWidgets.push_back(widget);
  };
  for (const JobSettingKind& kind : StandardJobSettings()) {
    GtkWidget* label = Label(kind.label);
    GtkWidget* widget = nullptr;
    // This setting gets two widgets under one attribute, a choice and a time field. They are told
    // apart by the holdChoice and holdTime pointers, not by their tags.
    if (std::string_view(kind.attribute) == kHold) {
      // When to print: now, on hold, or at a time of day.
      const char* items[] = {"Now", "On hold", "At the time below", nullptr};
      std::vector<std::string> texts;
      for (const char** item = items; *item; ++item) texts.push_back(HostText(*item));
      std::vector<const char*> strings;
      // The pointers are taken only once texts is complete, since a later push_back could move the
      // strings they point into. The array must end in a null pointer; GTK copies the strings, so
      // the locals may go afterwards.
      for (const std::string& text : texts) strings.push_back(text.c_str());
      strings.push_back(nullptr);
      GtkWidget* when = gtk_drop_down_new_from_strings(strings.data());
      tag(when, kind.attribute);
      g_signal_connect(when, "notify::selected", G_CALLBACK(OnChoice), nullptr);
      holdChoice = when;
      attach(Label("When:"), when);
      widget = gtk_entry_new();
      gtk_entry_set_placeholder_text(GTK_ENTRY(widget), "18:30");
      holdTime = widget;
    } else if (kind.choices.empty()) {
      widget = gtk_entry_new();
    } else {
      // The default takes position 0 and shifts the choices by one. ChoiceValue and
      // refreshSettings count on that same shift.
      std::vector<std::string> texts{HostText("Printer's default")};
      for (const auto& choice : kind.choices) texts.push_back(HostText(choice.second.c_str()));
      std::vector<const char*> strings;
      for (const std::string& text : texts) strings.push_back(text.c_str());
      strings.push_back(nullptr);
      widget = gtk_drop_down_new_from_strings(strings.data());
      g_signal_connect(widget, "notify::selected", G_CALLBACK(OnChoice), nullptr);
    }
    // Only entries go into settingEntries, for the commit on closing; drop-downs have already
    // committed when their selection changed.
    if (GTK_IS_ENTRY(widget)) {
      g_signal_connect(widget, "activate", G_CALLBACK(OnEntryActivate), nullptr);
      settingEntries.push_back(widget);
    }
    tag(widget, kind.attribute);
    attach(label, widget);
  }
  // Print to a file instead of the printer: its full path, and what it holds.
  outputFile = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(outputFile), HostText("Not to a file").c_str());
  g_object_set_data(G_OBJECT(outputFile), "printdialog-window", this);
  g_object_set_data(G_OBJECT(outputFile), "printdialog-setting", const_cast<char*>(kOutputFile));
  g_signal_connect(outputFile, "activate", G_CALLBACK(OnOutputActivate), this);
  // Added to settingWidgets but not to settingEntries, so commitSettingTexts never offers the path
  // to setJobSetting. It reaches the dialog through commitOutput, together with the format.
  settingWidgets.push_back(outputFile);
  // In the order of PrintDialog::OutputFormat.
  std::string printerStream = HostText("The printer's own stream"), postScript = HostText("PostScript"),
              pdf = HostText("PDF");
  const char* formats[] = {printerStream.c_str(), postScript.c_str(), pdf.c_str(), nullptr};
  outputFormat = gtk_drop_down_new_from_strings(formats);
  g_object_set_data(G_OBJECT(outputFormat), "printdialog-window", this);
  g_object_set_data(G_OBJECT(outputFormat), "printdialog-setting", const_cast<char*>(kOutputFormat));
  g_signal_connect(outputFormat, "notify::selected", G_CALLBACK(OnOutputFormat), this);
  settingWidgets.push_back(outputFormat);
  // With 11 cells used, the counter moves on to 12, so the path starts on the left of row 6 and
  // the format sits beside it.
  if (cell % 2) ++cell;  // a row of their own
  attach(Label("Print to File:"), outputFile);
  attach(Label("File Format:"), outputFormat);
  gtk_popover_set_child(GTK_POPOVER(settingsPopover), grid);
  g_signal_connect(settingsPopover, "closed", G_CALLBACK(OnSettingsClosed), this);
  g_signal_connect(settingsPopover, "map", G_CALLBACK(OnSettingsMapped), this);
  g_signal_connect(settingsPopover, "unmap", G_CALLBACK(OnSettingsUnmapped), this);
  // Comes last because it needs every widget in place. The handlers are connected by now, and the
  // updating flag keeps them quiet.
  refreshSettings();
}

// Restores the previous value of updating instead of clearing it, so a call made during another
// update does not end that one's protection. Before the popover is built settingWidgets is empty
// and nothing happens.
void WindowDialog::Impl::refreshSettings() {
  // The widgets show the dialog's settings (those the job's options chose, at the start).
  bool was = updating;
  updating = true;
  const JobSettings& settings = dialog.jobSettings();
  for (GtkWidget* widget : settingWidgets) {
    const char* attribute = AttributeOf(widget);
    if (widget == outputFile) {
      gtk_editable_set_text(GTK_EDITABLE(widget), dialog.outputFile().c_str());
      continue;
    }
    if (widget == outputFormat) {
      gtk_drop_down_set_selected(GTK_DROP_DOWN(widget), static_cast<guint>(dialog.outputFormat()));
      continue;
    }
    std::string value = settings.get(attribute);
    if (widget == holdChoice) {
      // An empty value and "no-hold" both show as item 0, "indefinite" as item 1, and anything
      // else is taken as a time, item 2, whose text goes to holdTime.
      gtk_drop_down_set_selected(GTK_DROP_DOWN(widget), value.empty() || value == "no-hold" ? 0
                                                        : value == "indefinite"             ? 1
                                                                                            : 2);
    } else if (widget == holdTime) {
      bool time = !value.empty() && value != "no-hold" && value != "indefinite";
      gtk_editable_set_text(GTK_EDITABLE(widget), time ? value.c_str() : "");
    } else if (GTK_IS_ENTRY(widget)) {
      gtk_editable_set_text(GTK_EDITABLE(widget), value.c_str());
    } else if (GTK_IS_DROP_DOWN(widget)) {
      // Stays 0 when the value is empty or matches no choice, so the widget then shows the
      // printer's default while the stored setting is left as it is.
      guint index = 0;
      for (const JobSettingKind& kind : StandardJobSettings())
        if (std::string_view(kind.attribute) == attribute)
          for (size_t i = 0; i < kind.choices.size(); ++i)
            if (kind.choices[i].first == value) index = static_cast<guint>(i + 1);
      gtk_drop_down_set_selected(GTK_DROP_DOWN(widget), index);
    }
  }
  updating = was;
}

// An empty problem means the value was accepted, and it also clears an earlier message from the
// status line. The log reads the value back from the dialog, so it shows what is in force and not
// what was asked for. The widget is not reset, so refused text stays there to be corrected.
void WindowDialog::Impl::commitSetting(const std::string& attribute, const std::string& value) {
  std::string problem = dialog.setJobSetting(attribute, value);
  log.write(JsonObject()
                .add("event", "setting")
                .add("setting", attribute)
                .add("value", dialog.jobSettings().get(attribute))
                .add("problem", problem));
  gtk_label_set_text(GTK_LABEL(statusLabel), problem.c_str());
  if (!problem.empty()) beep();
  if (summaryView) refreshSummary();
}

void WindowDialog::Impl::commitHold() {
  // A time typed wins; else the choice: now (the printer's default) or on hold.
  std::string time = gtk_editable_get_text(GTK_EDITABLE(holdTime));
  guint when = gtk_drop_down_get_selected(GTK_DROP_DOWN(holdChoice));
  // With "18:30" typed the value is "18:30" whatever the choice says. With no time, item 1 gives
  // "indefinite", and items 0 and 2 both give "".
  std::string value = !time.empty() || when == 2 ? time : when == 1 ? "indefinite" : "";
  // Besides saving a log line, this keeps closing the popover from wiping the status message over
  // an unchanged value.
  if (value == dialog.jobSettings().get(kHold)) return;
  commitSetting(kHold, value);
}

// The hold entry goes through commitHold because its text alone does not decide the value. The
// others are committed only where they differ from the stored setting.
void WindowDialog::Impl::commitSettingTexts() {
  for (GtkWidget* entry : settingEntries) {
    const char* attribute = AttributeOf(entry);
    if (std::string_view(attribute) == kHold) {
      commitHold();
      continue;
    }
    std::string text = gtk_editable_get_text(GTK_EDITABLE(entry));
    if (text != dialog.jobSettings().get(attribute)) commitSetting(attribute, text);
  }
}

// Path and format travel as a pair, so changing the format also sends the path as typed so far,
// even without Enter. The item numbers follow the order of the formats array; no selection falls
// back to the printer's stream.
void WindowDialog::Impl::commitOutput() {
  std::string path = gtk_editable_get_text(GTK_EDITABLE(outputFile));
  guint selected = gtk_drop_down_get_selected(GTK_DROP_DOWN(outputFormat));
  auto format = selected == 1   ? PrintDialog::OutputFormat::PostScript
                : selected == 2 ? PrintDialog::OutputFormat::PDF
                                : PrintDialog::OutputFormat::PrinterStream;
  if (path == dialog.outputFile() && format == dialog.outputFormat()) return;
  std::string problem = dialog.setOutputFile(path, format);
  // Path and format are read back after the call, so the line records what the dialog holds even
  // when it reports a problem.
  log.write(JsonObject()
                .add("event", "setting")
                .add("setting", kOutputFile)
                .add("value", dialog.outputFile())
                .add("format", dialog.outputFormat() == PrintDialog::OutputFormat::PostScript ? "postscript"
                               : dialog.outputFormat() == PrintDialog::OutputFormat::PDF      ? "pdf"
                                                                                              : "printer")
                .add("problem", problem));
  gtk_label_set_text(GTK_LABEL(statusLabel), problem.c_str());
  if (!problem.empty()) beep();
  if (summaryView) refreshSummary();
}

}  // namespace host
