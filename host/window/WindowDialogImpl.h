// WindowDialogImpl.h - the window's private state, shared by its source files.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "EventLog.h"
#include "PreviewPages.h"
#include "WindowDialog.h"

namespace host {

// One platform control and the widget that shows it.
struct BoundControl {
  ControlRef control = nullptr;
  OSType kind = 0;
  GtkWidget* widget = nullptr;
  GSimpleActionGroup* items = nullptr;  // a popup's items, one action each
  GtkWidget* label = nullptr;           // a popup's label: the chosen item, cut to its column
  bool host = false;                    // the dialog's own control, not a pane's
  bool connected = false;               // its signals are connected
};

// A pane's tab page: its fixed layout at once, its widgets when the tab is first shown.
struct PanePage {
  const DialogPane* pane = nullptr;
  GtkWidget* scroller = nullptr;  // the notebook's page: the pane scrolls in it
  GtkWidget* fixed = nullptr;     // the pane's controls at its geometry
  bool built = false;
};

struct WindowDialog::Impl {
  Impl(PrintDialog& dialog, DialogSession& session, const std::string& eventLogPath);
  ~Impl();

  // Building (WindowBuild.cpp).
  void build();
  void buildPages();
  // The window and its widgets go (idempotent).
  void destroyWindow();
  // The panes' pages again, after the panes were built again (a printer change).
  void rebuildPanes();
  // The pane's page, sized for its controls but still empty.
  GtkWidget* makePage(const DialogPane& pane);
  // The widgets of the page at tab index, once: the first frame builds only the pane on view.
  void buildPage(int index);
  // The control's widget in parent, at its bounds less (left, top): parent's place.
  void bind(ControlRef control, GtkWidget* parent, int left = 0, int top = 0);
  // The widget for a control's kind, null for kinds that draw nothing.
  GtkWidget* makeWidget(BoundControl& each);
  GtkWidget* buildButtons();
  // Bound the panes' scrolled views so that the window fits the monitor's work area.
  void fitToScreen();

  // Showing what the platform holds (WindowRefresh.cpp).
  void refresh();
  void refreshControl(const BoundControl& bound);
  void refreshFocus();
  void refreshSummary();
  GtkWidget* widgetFor(ControlRef control) const;
  std::string focusName() const;
  void logState();
  void logLayout();

  // The job settings: printer, copies, pages (WindowJobSettings.cpp).
  GtkWidget* buildJobSettings();
  GtkWidget* buildCopiesAndPages();
  // Bind one of the dialog's own controls, in a box rather than at its bounds.
  GtkWidget* bindHost(ControlRef control, GtkWidget* box);
  // What kind of printer it is: sample, offline or a queue.
  std::string printerNote() const;
  // The destinations, when the Printer button asked for them.
  void showPrinterMenu();

  // The standard job settings, in a popover (WindowMoreSettings.cpp).
  // The "More Settings..." button; its popover is built at its first click.
  GtkWidget* buildMoreSettings();
  // The popover opened (F5, Alt+M or a click), unless the job is being sent or an alert is up.
  void openSettings();
  void buildSettingsPopover();
  void refreshSettings();
  // The setting's value into the dialog's JobSettings; a refused one rings the bell.
  void commitSetting(const std::string& attribute, const std::string& value);
  void commitHold();
  // The file to print to and its format into the dialog; a refused one rings the bell.
  void commitOutput();
  // Every text setting whose entry differs from the dialog's value.
  void commitSettingTexts();

  // The preview of the first pages, in a popover (WindowPreview.cpp).
  // The "Preview" button (null when built without poppler); its popover at its first click.
  GtkWidget* buildPreview();
  void buildPreviewPopover();
  // The rendered pages into the popover (or why there are none).
  void showPreview(const PreviewPages& preview);

  // Input (WindowInput.cpp).
  void installInput();
  void connectControls();
  void afterAction();

  void pasteClipboard();
  // The tab at index (panes, then the Summary), through the dialog's tab model.
  void showTab(int index);
  void toggleSummary();
  void stepPane(int step);

  // Alerts and the bell (WindowAlert.cpp).
  void beep();
  void alert(const std::string& message, const std::string& explanation);

  PrintDialog& dialog;
  DialogSession& session;
  std::string eventLogPath;  // --event-log: where the events go ("" : nowhere)
  int portalSocket = -1;     // the print portal backend's link, when the window is its dialog
  std::string portalTitle;   // the application's title, for the window
  EventLog log;

  GtkWidget* window = nullptr;
  GtkWidget* content = nullptr;
  GtkWidget* notebook = nullptr;
  GtkWidget* summaryGrid = nullptr;
  GtkWidget* summaryScroller = nullptr;
  GtkWidget* statusLabel = nullptr;
  GtkWidget* jobSettingsRow = nullptr;  // the printer
  GtkWidget* copiesAndPages = nullptr;
  GtkWidget* printerLabel = nullptr;  // what kind of printer it is
  GtkWidget* printerMenu = nullptr;   // the destinations, while offered
  GtkWidget* printButton = nullptr;
  GtkWidget* cancelButton = nullptr;
  GtkWidget* settingsButton = nullptr;
  GtkWidget* settingsPopover = nullptr;
  GtkWidget* holdChoice = nullptr;         // when to print: now, on hold, at a time
  GtkWidget* holdTime = nullptr;           // the time of day
  GtkWidget* outputFile = nullptr;         // print to this file
  GtkWidget* outputFormat = nullptr;       // the printer's stream or PostScript
  std::vector<GtkWidget*> settingWidgets;  // one a setting (two for the hold)
  std::vector<GtkWidget*> settingEntries;  // those that take text
  GtkWidget* previewButton = nullptr;
  GtkWidget* previewPopover = nullptr;
  GtkWidget* previewLabel = nullptr;           // what is shown, or why nothing is
  GtkWidget* previewRow = nullptr;             // the pages' pictures, side by side
  std::vector<GtkWidget*> previewPictures;     // one a page shown
  GCancellable* previewCancellable = nullptr;  // the rendering, while the window lives
  int previewFactor = 1;                       // the pages' pixels per logical pixel
  std::string lastPreviewLayout;               // the pages' places, as last logged
  int summaryPage = -1;
  double scale = 1.0;                // the panes' geometry at the desktop font (PaneScale.h)
  GtkWidget* radioLeader = nullptr;  // the first radio button of the pane being built
  std::vector<PanePage> pages;       // the shown panes' pages, in tab order
  std::vector<BoundControl> bound;
  GMainLoop* loop = nullptr;
  GCancellable* cancellable = nullptr;  // pending clipboard reads
  guint pendingPaste = 0;               // a widget's own insertion, on its way to the platform

  bool updating = false;  // widgets are being set from the platform: no input
  bool alertOpen = false;
  bool summaryView = false;
  bool painted = false;
  bool sending = false;           // the job is being sent: only Cancel works
  bool cancelSending = false;     // the user gave up while it was sent
  bool switching = false;         // the printer is being switched (sending is set too)
  bool closeAfterSwitch = false;  // the window was closed during the switch: Cancel then
  gint64 startTime = 0;
  std::string lastFocus;
  std::string lastLayout;
  std::string lastSettingsLayout;  // the settings popover's widgets, as last logged
};

}  // namespace host
