// PortalDesktop.h - a desktop session for the print portal's tests: a private session
// bus whose services folder is the build's own (so that the bus starts our backend the
// first time it is called, as a desktop's bus does), and, when asked, the desktop's
// portal (xdg-desktop-portal) told to take our backend for Print. The backend's
// journal lines and the bus's traffic (dbus-monitor) are kept for the test to read.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "ProgramRunner.h"

class PortalDesktop {
 public:
  // The environment reaches every service the bus starts (DISPLAY, CUPS_SERVER, ...).
  explicit PortalDesktop(const std::vector<std::pair<std::string, std::string>>& environment);
  ~PortalDesktop();
  PortalDesktop(const PortalDesktop&) = delete;
  PortalDesktop& operator=(const PortalDesktop&) = delete;

  bool started() const { return bus_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& address() const { return address_; }
  GDBusConnection* bus() const { return bus_; }

  // 'startFrontend()' - xdg-desktop-portal on the bus, with our .portal file and a
  // desktop of the test's own; true once org.freedesktop.portal.Desktop is there.
  bool startFrontend();
  // 'startMonitor()' - dbus-monitor records every message on the bus from now on.
  bool startMonitor();
  // What dbus-monitor recorded so far.
  std::string monitored() const;

  // The event log of the backend's Nth window (request-N.log), and what the backend
  // wrote on standard error so far.
  std::string eventLog(int request) const;
  std::string backendLog() const;
  // The folder the backend's windows write their event logs to.
  const std::string& folder() const { return folder_.path(); }

 private:
  TempFolder folder_;
  pid_t daemon_ = -1, frontend_ = -1, monitor_ = -1;
  std::string address_;
  std::string error_;
  GDBusConnection* bus_ = nullptr;
  std::vector<std::pair<std::string, std::string>> environment_;
};

// 'PortalReply' - a method call's answer: the response and results (a{sv} as text).
struct PortalReply {
  bool answered = false;
  guint32 response = 99;
  std::string results;  // g_variant_print of the results
  guint32 token = 0;
  std::string error;  // when not answered
};

// 'CallPreparePrint()' / 'CallPrint()' - Call our backend straight (the impl
// interface, as the portal does), blocking; settings as GTK print-settings text pairs.
PortalReply CallPreparePrint(GDBusConnection* bus, const std::string& handle, const std::string& appID,
                             const std::string& title,
                             const std::vector<std::pair<std::string, std::string>>& settings = {});
PortalReply CallPrint(GDBusConnection* bus, const std::string& handle, const std::string& appID,
                      const std::string& title, const std::string& documentPath, guint32 token);
// 'CloseRequest()' - org.freedesktop.impl.portal.Request.Close at handle.
bool CloseRequest(GDBusConnection* bus, const std::string& handle);

#define SKIP_UNLESS_PORTAL_FRONTEND()                       \
  if (access("/usr/libexec/xdg-desktop-portal", X_OK) != 0) \
  GTEST_SKIP() << "xdg-desktop-portal is not installed (Debian: xdg-desktop-portal)"
