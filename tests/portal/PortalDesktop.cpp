// PortalDesktop.cpp - the private bus, the portal and the calls.
#include "PortalDesktop.h"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "WindowSession.h"

namespace {

// Runs a private dbus-daemon on a configuration written here, connects to it, and sends the print
// backend blocking D-Bus calls. The constructor starts the daemon and polls for its address;
// startMonitor() and startFrontend() then put their programs on that bus, so they need a
// constructor that succeeded. The programs' output goes to files in one folder, and ReadFile()
// reads the address, the monitor's readiness and the logs back from there. CallPreparePrint() and
// CallPrint() pass what came back through Reply(), which makes a PortalReply of it. The destructor
// ends the programs with Stop().
void Stop(pid_t& pid) {
  // kill() with 0 or -1 would signal a whole group of processes, so a program that was not started
  // is passed over here.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Gives the program 100 times 20 ms, about two seconds, to end by itself. A waitpid that returns
  // the pid has also reaped it; the next one then gives -1, not 0, and no SIGKILL goes to a pid
  // that is no longer our child's.
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// A file that is not there yet reads as an empty string, which the polling loops take as "not
// ready".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asks the bus itself, which does not start the service. A failed call counts as "no owner", so
// the caller's loop just tries again.
bool HasOwner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned;
}

// Takes over both arguments and frees them. Without a reply, response keeps its 99, which is none
// of the 0, 1 and 2 the tests expect.
PortalReply Reply(GVariant* reply, GError* failure) {
  PortalReply answer;
  if (!reply) {
    answer.error = failure ? failure->message : "no reply";
    if (failure) g_error_free(failure);
    return answer;
  }
  GVariant* results = nullptr;
  g_variant_get(reply, "(u@a{sv})", &answer.response, &results);
  gchar* text = g_variant_print(results, TRUE);
  answer.results = text;
  g_free(text);
  // The lookup needs a uint32 under this key; without one, token stays 0, which CallPrint() takes
  // as "no token".
  g_variant_lookup(results, "token", "u", &answer.token);
  g_variant_unref(results);
  g_variant_unref(reply);
  answer.answered = true;
  return answer;
}

}  // namespace

PortalDesktop::PortalDesktop(const std::vector<std::pair<std::string, std::string>>& environment)
    : environment_(environment) {
  // With unix:dir the daemon makes a socket of a random name in the folder, so its address is
  // known only once it has printed it.
  std::string config = folder_.write("session.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + folder_.path() + R"(</listen>
  <servicedir>)" + std::string(PORTAL_SERVICES_DIR) + R"(</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
  mkdir(folder_.file("runtime").c_str(), 0700);
  mkdir(folder_.file("events").c_str(), 0700);
  std::vector<std::pair<std::string, std::string>> env = {
      {"XDG_RUNTIME_DIR", folder_.file("runtime")},
      {"KORVANE_PORTAL_EVENT_LOG", folder_.file("events")},
      {"WAYLAND_DISPLAY", ""},
      {"GSK_RENDERER", "cairo"},
      {"GDK_DEBUG", "gl-disable"},
      {"GTK_A11Y", "none"}};
  // The caller's pairs come after the defaults, and the joined list is kept for startFrontend()
  // and startMonitor().
  env.insert(env.end(), environment.begin(), environment.end());
  environment_ = env;
  // The bus's standard error is the backend's: the bus starts it with its own.
  daemon_ = SpawnProgram({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"},
                         env, folder_.file("address"), folder_.file("backend.log"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = ReadFile(folder_.file("address"));
    // Waits for the newline, so that an address written only in part is not taken.
    if (size_t end = text.find('\n'); end != std::string::npos) {
      address_ = text.substr(0, end);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (address_.empty()) {
    error_ = "dbus-daemon did not start";
    return;
  }
  GError* failure = nullptr;
  // MESSAGE_BUS_CONNECTION makes GDBus say Hello to the daemon and get a unique name; without it
  // the daemon would not pass our calls on.
  bus_ = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &failure);
  if (!bus_) {
    error_ = std::string("cannot reach the test bus: ") + failure->message;
    g_error_free(failure);
  }
}

PortalDesktop::~PortalDesktop() {
  // The programs on the bus go first, then our own connection, and the daemon they all depend on
  // last.
  Stop(frontend_);
  Stop(monitor_);
  if (bus_) g_object_unref(bus_);
  Stop(daemon_);
}

bool PortalDesktop::startFrontend() {
  std::vector<std::pair<std::string, std::string>> env = environment_;
  // The folder variable tells the portal where to look for .portal files, and the desktop's name
  // is what it matches against their UseIn entries.
  env.insert(env.end(), {{"DBUS_SESSION_BUS_ADDRESS", address_},
                         {"XDG_DESKTOP_PORTAL_DIR", PORTAL_PORTALS_DIR},
                         {"XDG_CURRENT_DESKTOP", "korvane"}});
  frontend_ =
      SpawnProgram({"/usr/libexec/xdg-desktop-portal"}, env, "/dev/null", folder_.file("frontend.log"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (HasOwner(bus_, "org.freedesktop.portal.Desktop")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error_ = "xdg-desktop-portal did not start: " + ReadFile(folder_.file("frontend.log"));
  return false;
}

bool PortalDesktop::startMonitor() {
  monitor_ = SpawnProgram({"/usr/bin/dbus-monitor", "--address", address_}, environment_,
                          folder_.file("monitor.log"), "/dev/null");
  // dbus-monitor says it is there with its first signal (NameAcquired).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ReadFile(folder_.file("monitor.log")).find("NameAcquired") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string PortalDesktop::monitored() const {
  return ReadFile(folder_.file("monitor.log"));
}

std::string PortalDesktop::eventLog(int request) const {
  // The path for request 2 ends in events/request-2.log; it is only put together here, so it can
  // be asked for before the file exists.
  return folder_.file("events/request-" + std::to_string(request) + ".log");
}

std::string PortalDesktop::backendLog() const {
  return ReadFile(folder_.file("backend.log"));
}

PortalReply CallPreparePrint(GDBusConnection* bus, const std::string& handle, const std::string& appID,
                             const std::string& title,
                             const std::vector<std::pair<std::string, std::string>>& settings) {
  GVariantBuilder given;
  g_variant_builder_init(&given, G_VARIANT_TYPE_VARDICT);
  for (const auto& [key, value] : settings)
    g_variant_builder_add(&given, "{sv}", key.c_str(), g_variant_new_string(value.c_str()));
  // The empty string is the parent window: the dialog has none. The last two dictionaries, page
  // setup and options, go out empty. The floating variants are consumed by the tuple, and the
  // tuple by the call.
  GVariant* parameters =
      g_variant_new("(osss@a{sv}@a{sv}@a{sv})", handle.c_str(), appID.c_str(), "", title.c_str(),
                    g_variant_builder_end(&given), g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0),
                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
  GError* failure = nullptr;
  // The answer comes when the dialog is done with, so the limit is two minutes (120000 ms), which
  // leaves time to drive the window.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.impl.portal.desktop.korvane", "/org/freedesktop/portal/desktop",
      "org.freedesktop.impl.portal.Print", "PreparePrint", parameters, G_VARIANT_TYPE("(ua{sv})"),
      G_DBUS_CALL_FLAGS_NONE, 120000, nullptr, &failure);
  return Reply(reply, failure);
}

PortalReply CallPrint(GDBusConnection* bus, const std::string& handle, const std::string& appID,
                      const std::string& title, const std::string& documentPath, guint32 token) {
  // Opened anew for each call, so a second Print reads the document from its first byte, whatever
  // was read through an earlier descriptor.
  int fd = open(documentPath.c_str(), O_RDONLY | O_CLOEXEC);
  GUnixFDList* fds = g_unix_fd_list_new();
  // The list keeps a duplicate, which is why ours can be closed at once. The message's 'h'
  // argument carries the index in this list, not the descriptor's number.
  gint index = g_unix_fd_list_append(fds, fd, nullptr);
  close(fd);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  if (token) g_variant_builder_add(&options, "{sv}", "token", g_variant_new_uint32(token));
  GVariant* parameters = g_variant_new("(osssh@a{sv})", handle.c_str(), appID.c_str(), "", title.c_str(),
                                       index, g_variant_builder_end(&options));
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.freedesktop.impl.portal.desktop.korvane", "/org/freedesktop/portal/desktop",
      "org.freedesktop.impl.portal.Print", "Print", parameters, G_VARIANT_TYPE("(ua{sv})"),
      G_DBUS_CALL_FLAGS_NONE, 120000, fds, nullptr, nullptr, &failure);
  g_object_unref(fds);
  return Reply(reply, failure);
}

bool CloseRequest(GDBusConnection* bus, const std::string& handle) {
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.impl.portal.desktop.korvane", handle.c_str(),
                                  "org.freedesktop.impl.portal.Request", "Close", nullptr, nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
  if (reply) g_variant_unref(reply);
  // Only compares the pointer, which is no longer followed after the unref. True means that Close
  // was answered without an error.
  return reply != nullptr;
}
