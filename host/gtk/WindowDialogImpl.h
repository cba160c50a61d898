// WindowDialogImpl.h - the window's private state, shared by its source files.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "EventLog.h"
#include "WindowDialog.h"

namespace host {

// One platform control and the widget that shows it.
struct BoundControl {
  ControlRef control = nullptr;
  OSType kind = 0;
  GtkWidget* widget = nullptr;
  GSimpleActionGroup* items = nullptr;  // a popup's items, one action each
};

struct WindowDialog::Impl {
  Impl(PrintDialog& dialog, DialogSession& session, const HostOptions& options);
  ~Impl();

  // Building (WindowBuild.cpp).
  void build();
  GtkWidget* buildPane(const DialogPane& pane);
  void bind(ControlRef control, GtkWidget* parent);
  GtkWidget* buildButtons();

  // Showing what the platform holds (WindowRefresh.cpp).
  void refresh();
  void refreshControl(const BoundControl& bound);
  void refreshFocus();
  void refreshSummary();
  GtkWidget* widgetFor(ControlRef control) const;
  std::string focusName() const;
  void logState();
  void logLayout();

  // Input (WindowInput.cpp).
  void installInput();
  void afterAction();
  void pasteClipboard();
  void showSummary(bool summary);

  // Alerts and the bell (WindowAlert.cpp).
  void beep();
  void alert(const std::string& message, const std::string& explanation);

  PrintDialog& dialog;
  DialogSession& session;
  const HostOptions& options;
  EventLog log;

  GtkWidget* window = nullptr;
  GtkWidget* content = nullptr;
  GtkWidget* notebook = nullptr;
  GtkWidget* paneArea = nullptr;  // the current pane's fixed layout
  GtkWidget* summaryGrid = nullptr;
  GtkWidget* statusLabel = nullptr;
  GtkWidget* printButton = nullptr;
  GtkWidget* cancelButton = nullptr;
  int summaryPage = -1;
  std::vector<BoundControl> bound;
  GMainLoop* loop = nullptr;
  GCancellable* cancellable = nullptr;  // pending clipboard reads

  bool updating = false;  // widgets are being set from the platform: no input
  bool alertOpen = false;
  bool summaryView = false;
  bool painted = false;
  gint64 startTime = 0;
  std::string lastFocus;
  std::string lastLayout;
};

}  // namespace host
