// PrintPortal.cpp - the Print backend's requests, each served by a window program of
// its own (see PrintPortal.h).
#include "PrintPortal.h"

#include <cups/cups.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DialogChild.h"
#include "PortalLink.h"
#include "PortalLog.h"
#include "PortalSettings.h"

namespace portal {
namespace {

constexpr const char* kBusName = "org.freedesktop.impl.portal.desktop.korvane";
constexpr const char* kObjectPath = "/org/freedesktop/portal/desktop";

// The interfaces as this backend serves them.
constexpr const char* kPrintXML = R"(<node>
  <interface name="org.freedesktop.impl.portal.Print">
    <method name="Print">
      <arg type="o" name="handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="h" name="fd" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="PreparePrint">
      <arg type="o" name="handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="settings" direction="in"/>
      <arg type="a{sv}" name="page_setup" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
  </interface>
</node>)";
constexpr const char* kRequestXML = R"(<node>
  <interface name="org.freedesktop.impl.portal.Request">
    <method name="Close"/>
  </interface>
</node>)";

// The portal's responses.
enum Response : guint32 { kSuccess = 0, kCancelled = 1, kOther = 2 };

// How long each stage may take: the dialog open (the user choosing), a prepared job
// waiting for Print, a job being sent. KORVANE_PORTAL_DIALOG_SECONDS shortens the first,
// for tests of a dialog that hangs.
constexpr guint kDialogSeconds = 3600;
constexpr guint kPreparedSeconds = 600;
constexpr guint kSendSeconds = 180;

// A portal method call that waits for its answer, with the Request object at its handle.
struct Call {
  GDBusMethodInvocation* invocation = nullptr;  // a reference of ours while it waits
  guint request = 0;                            // the Request object's registration
};

// One window program and the request it serves.
struct Job {
  enum class State { Dialog, Prepared, Sending, Ended };
  guint64 id = 0;
  State state = State::Dialog;
  pid_t pid = -1;
  int link = -1;
  guint linkWatch = 0, childWatch = 0, deadline = 0;
  std::string appID;
  guint32 token = 0;
  int document = -1;  // Print without a token: the document, handed over once prepared
  Call call;
  bool exited = false;
};

struct Portal {
  GDBusConnection* bus = nullptr;
  GMainLoop* loop = nullptr;
  GDBusNodeInfo* printInfo = nullptr;
  GDBusNodeInfo* requestInfo = nullptr;
  std::map<guint64, std::unique_ptr<Job>> jobs;
  guint64 nextID = 1;
  std::string eventLogFolder;  // KORVANE_PORTAL_EVENT_LOG: each window's events, for tests
  guint dialogSeconds = kDialogSeconds;
  int status = 0;
};

Portal* gPortal = nullptr;  // the one backend of the process, for GLib's callbacks

Job* FindJob(guint64 id) {
  auto found = gPortal->jobs.find(id);
  return found == gPortal->jobs.end() ? nullptr : found->second.get();
}

gpointer IDData(guint64 id) {
  return GUINT_TO_POINTER(static_cast<guint>(id));
}
guint64 DataID(gpointer data) {
  return GPOINTER_TO_UINT(data);
}

// 'Answer()' - End the job's waiting call with the response and results (floating, or
// null for none), and take its Request object down.
void Answer(Job& job, guint32 response, GVariant* results = nullptr) {
  if (job.call.request) g_dbus_connection_unregister_object(gPortal->bus, job.call.request);
  job.call.request = 0;
  if (!job.call.invocation) {
    if (results) g_variant_unref(g_variant_ref_sink(results));
    return;
  }
  if (!results) results = g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
  g_dbus_method_invocation_return_value(job.call.invocation, g_variant_new("(u@a{sv})", response, results));
  g_object_unref(job.call.invocation);
  job.call.invocation = nullptr;
}

void AnswerNow(GDBusMethodInvocation* invocation, guint32 response) {
  g_dbus_method_invocation_return_value(
      invocation,
      g_variant_new("(u@a{sv})", response, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
}

void SetDeadline(Job& job, guint seconds);

// 'Forget()' - The job is over: its sources removed, its link and document closed, its
// token gone. The process, if it still runs, is told to end.
void Forget(guint64 id) {
  Job* job = FindJob(id);
  if (!job) return;
  Answer(*job, kOther);
  for (guint* source : {&job->linkWatch, &job->deadline})
    if (*source) g_source_remove(*source);
  job->linkWatch = job->deadline = 0;
  if (job->link >= 0) close(job->link);
  if (job->document >= 0) close(job->document);
  job->link = job->document = -1;
  if (!job->exited && job->pid > 0) kill(job->pid, SIGTERM);
  // The child watch stays until the process is reaped; then the record goes.
  if (job->exited)
    gPortal->jobs.erase(id);
  else
    job->state = Job::State::Ended;
}

guint32 NewToken() {
  for (;;) {
    guint32 token = 0;
    if (getrandom(&token, sizeof token, 0) != sizeof token) token = g_random_int();
    bool used = token == 0;
    for (const auto& [id, job] : gPortal->jobs) used = used || job->token == token;
    if (!used) return token;
  }
}

bool SendDocument(Job& job, int fd) {
  host::PortalRecord record;
  record.kind = "document";
  record.fd = fd;
  std::string error;
  if (!host::SendPortalRecord(job.link, record, error)) {
    Log(LogLevel::Error, "request " + std::to_string(job.id) + ": " + error);
    return false;
  }
  job.state = Job::State::Sending;
  SetDeadline(job, kSendSeconds);
  return true;
}

// One record from the window program.
void TakeRecord(Job& job, const host::PortalRecord& record) {
  std::string request = "request " + std::to_string(job.id);
  if (record.kind == "prepared" && job.state == Job::State::Dialog) {
    if (job.document >= 0) {  // Print without a token: the document goes at once
      bool sent = SendDocument(job, job.document);
      close(job.document);
      job.document = -1;
      if (!sent) Answer(job, kOther);
      return;
    }
    job.token = NewToken();
    job.state = Job::State::Prepared;
    SetDeadline(job, kPreparedSeconds);
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "settings", AnsweredSettings(record));
    g_variant_builder_add(&results, "{sv}", "page-setup", AnsweredPageSetup(record));
    g_variant_builder_add(&results, "{sv}", "token", g_variant_new_uint32(job.token));
    Log(LogLevel::Info,
        request + ": prepared for " + (job.appID.empty() ? "an unsandboxed application" : job.appID));
    Answer(job, kSuccess, g_variant_builder_end(&results));
  } else if (record.kind == "printed" && job.state == Job::State::Sending) {
    const std::string* id = record.find("job");
    const std::string* destination = record.find("destination");
    Log(LogLevel::Info,
        request + ": printed to " + (destination ? *destination : "?") + " as job " + (id ? *id : "?"));
    Answer(job, kSuccess);
    job.state = Job::State::Ended;
  } else if (record.kind == "failed" && job.state == Job::State::Sending) {
    const std::string* message = record.find("message");
    Log(LogLevel::Error, request + ": nothing was sent: " + (message ? *message : "no reason given"));
    Answer(job, kOther);
    job.state = Job::State::Ended;
  } else {
    Log(LogLevel::Warning, request + ": the dialog sent an unexpected \"" + record.kind + "\" record");
    if (record.fd >= 0) close(record.fd);
  }
}

// Every record the window program has sent; false once the link is closed.
bool DrainLink(Job& job) {
  for (;;) {
    if (job.link < 0) return false;
    GPollFD ready{job.link, G_IO_IN, 0};
    if (g_poll(&ready, 1, 0) <= 0) return true;
    host::PortalRecord record;
    std::string error;
    int got = host::ReceivePortalRecord(job.link, record, error);
    if (got < 0) Log(LogLevel::Error, "request " + std::to_string(job.id) + ": " + error);
    if (got <= 0) return false;
    TakeRecord(job, record);
  }
}

gboolean OnLink(gint, GIOCondition, gpointer data) {
  Job* job = FindJob(DataID(data));
  if (!job) return G_SOURCE_REMOVE;
  if (DrainLink(*job)) return G_SOURCE_CONTINUE;
  job->linkWatch = 0;  // closed: what follows is the process's end
  return G_SOURCE_REMOVE;
}

void OnChildEnded(GPid pid, gint waitStatus, gpointer data) {
  g_spawn_close_pid(pid);
  guint64 id = DataID(data);
  Job* job = FindJob(id);
  if (!job) return;
  job->exited = true;
  job->childWatch = 0;
  // Records sent before the end are still in the link.
  if (job->linkWatch) DrainLink(*job);
  std::string request = "request " + std::to_string(id);
  if (job->state == Job::State::Dialog && job->call.invocation) {
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 1) {
      Log(LogLevel::Info, request + ": the user cancelled");
      Answer(*job, kCancelled);
    } else {
      std::string how = WIFEXITED(waitStatus)
                            ? "ended with status " + std::to_string(WEXITSTATUS(waitStatus))
                            : "was killed by signal " + std::to_string(WTERMSIG(waitStatus));
      Log(LogLevel::Error, request + ": the dialog " + how + " before Print");
      Answer(*job, kOther);
    }
  } else if (job->state == Job::State::Sending && job->call.invocation) {
    Log(LogLevel::Error, request + ": the dialog ended while the job was sent");
    Answer(*job, kOther);
  }
  job->state = Job::State::Ended;
  Forget(id);
}

gboolean OnDeadline(gpointer data) {
  guint64 id = DataID(data);
  Job* job = FindJob(id);
  if (!job) return G_SOURCE_REMOVE;
  job->deadline = 0;
  const char* stage = job->state == Job::State::Dialog     ? "the dialog was open too long"
                      : job->state == Job::State::Prepared ? "the prepared job was not printed in time"
                                                           : "the job was not sent in time";
  Log(job->state == Job::State::Prepared ? LogLevel::Info : LogLevel::Error,
      "request " + std::to_string(id) + ": " + stage + "; given up");
  if (job->state == Job::State::Dialog && job->pid > 0 && !job->exited) kill(job->pid, SIGKILL);
  Forget(id);
  return G_SOURCE_REMOVE;
}

void SetDeadline(Job& job, guint seconds) {
  if (job.deadline) g_source_remove(job.deadline);
  job.deadline = g_timeout_add_seconds(seconds, OnDeadline, IDData(job.id));
}

// The Request object of a call: Close ends the call (response 2) and its dialog.
void OnRequestCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                   GDBusMethodInvocation* invocation, gpointer data) {
  guint64 id = DataID(data);
  if (g_strcmp0(method, "Close") == 0) {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    Job* job = FindJob(id);
    if (!job) return;
    // A job being sent goes on: an application may stop waiting for the answer (GTK
    // does, once it has handed its document over). A dialog is closed.
    if (job->state == Job::State::Sending) {
      Log(LogLevel::Info, "request " + std::to_string(id) + ": the portal stopped waiting; the job goes on");
      Answer(*job, kOther);
      return;
    }
    Log(LogLevel::Info, "request " + std::to_string(id) + ": closed by the portal");
    Forget(id);
    return;
  }
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s",
                                        method);
}

const GDBusInterfaceVTable kRequestVTable = {OnRequestCall, nullptr, nullptr, {}};

bool WaitAt(Job& job, const char* handle, GDBusMethodInvocation* invocation) {
  GError* failure = nullptr;
  job.call.request =
      g_dbus_connection_register_object(gPortal->bus, handle, gPortal->requestInfo->interfaces[0],
                                        &kRequestVTable, IDData(job.id), nullptr, &failure);
  if (!job.call.request) {
    Log(LogLevel::Error, std::string("cannot make the request object ") + handle + ": " + failure->message);
    g_error_free(failure);
    return false;
  }
  job.call.invocation = G_DBUS_METHOD_INVOCATION(g_object_ref(invocation));
  return true;
}

// 'KnownPrinter()' - Whether the server has the application's printer. Asked on a
// connection of its own with a 2 s bound, since every request of the backend waits while
// it is asked; an answer that does not come counts as no.
bool KnownPrinter(const std::string& name) {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
  if (!http) return false;
  httpSetTimeout(
      http, 2.0, [](http_t*, void*) { return 0; }, nullptr);
  cups_dest_t* dest = cupsGetNamedDest(http, name.c_str(), nullptr);
  if (dest) cupsFreeDests(1, dest);
  httpClose(http);
  return dest != nullptr;
}

// 'StartJob()' - A window program for the request; null (and the call answered) when it
// cannot start.
Job* StartJob(GDBusMethodInvocation* invocation, const char* handle, const char* appID, const char* title,
              GVariant* settings) {
  auto job = std::make_unique<Job>();
  job->id = gPortal->nextID++;
  job->appID = appID;
  std::vector<std::string> args;
  if (title && *title) args.insert(args.end(), {"-t", title});
  std::vector<std::string> seeded = DialogArguments(settings, KnownPrinter);
  args.insert(args.end(), seeded.begin(), seeded.end());
  if (!gPortal->eventLogFolder.empty())
    args.insert(args.end(),
                {"--event-log", gPortal->eventLogFolder + "/request-" + std::to_string(job->id) + ".log"});
  SpawnedDialog spawned;
  std::string error;
  if (!SpawnDialog(WindowProgramPath(), args, spawned, error)) {
    Log(LogLevel::Error, "request " + std::to_string(job->id) + ": " + error);
    AnswerNow(invocation, kOther);
    return nullptr;
  }
  job->pid = spawned.pid;
  job->link = spawned.link;
  Job& started = *job;
  gPortal->jobs.emplace(job->id, std::move(job));
  started.linkWatch = g_unix_fd_add(started.link, G_IO_IN, OnLink, IDData(started.id));
  started.childWatch = g_child_watch_add(started.pid, OnChildEnded, IDData(started.id));
  SetDeadline(started, gPortal->dialogSeconds);
  if (!WaitAt(started, handle, invocation)) {
    AnswerNow(invocation, kOther);
    Forget(started.id);
    return nullptr;
  }
  Log(LogLevel::Info, "request " + std::to_string(started.id) + ": the dialog opened for \"" +
                          (title ? title : "") + "\" (process " + std::to_string(started.pid) + ")");
  return &started;
}

void PreparePrint(GDBusMethodInvocation* invocation, GVariant* parameters) {
  const char *handle, *appID, *parent, *title;
  GVariant *settings, *pageSetup, *options;
  g_variant_get(parameters, "(&o&s&s&s@a{sv}@a{sv}@a{sv})", &handle, &appID, &parent, &title, &settings,
                &pageSetup, &options);
  StartJob(invocation, handle, appID, title, settings);
  for (GVariant* each : {settings, pageSetup, options}) g_variant_unref(each);
}

void Print(GDBusMethodInvocation* invocation, GVariant* parameters) {
  const char *handle, *appID, *parent, *title;
  gint32 fdIndex = -1;
  GVariant* options;
  g_variant_get(parameters, "(&o&s&s&sh@a{sv})", &handle, &appID, &parent, &title, &fdIndex, &options);
  guint32 token = 0;
  bool hasToken = g_variant_lookup(options, "token", "u", &token) && token != 0;
  g_variant_unref(options);

  GUnixFDList* fds = g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
  GError* failure = nullptr;
  int document = fds && fdIndex >= 0 ? g_unix_fd_list_get(fds, fdIndex, &failure) : -1;
  if (document < 0) {
    Log(LogLevel::Error,
        std::string("Print without a document: ") + (failure ? failure->message : "no descriptor"));
    if (failure) g_error_free(failure);
    AnswerNow(invocation, kOther);
    return;
  }
  if (!hasToken) {  // no prepared job: the dialog first
    Job* job = StartJob(invocation, handle, appID, title, nullptr);
    if (job)
      job->document = document;
    else
      close(document);
    return;
  }
  Job* prepared = nullptr;
  for (const auto& [id, job] : gPortal->jobs)
    if (job->token == token && job->state == Job::State::Prepared) prepared = job.get();
  if (!prepared || prepared->appID != appID) {
    // A token of another application, used twice or expired: refused, and a token of
    // another application stays good for its own.
    Log(LogLevel::Warning, std::string("Print refused: the token is not one prepared for ") +
                               (*appID ? appID : "this unsandboxed application") + " and still unused");
    close(document);
    AnswerNow(invocation, kOther);
    return;
  }
  prepared->token = 0;  // once
  if (!WaitAt(*prepared, handle, invocation)) {
    close(document);
    AnswerNow(invocation, kOther);
    Forget(prepared->id);
    return;
  }
  bool sent = SendDocument(*prepared, document);
  close(document);
  if (!sent) Forget(prepared->id);
}

void OnPrintCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "PreparePrint") == 0) return PreparePrint(invocation, parameters);
  if (g_strcmp0(method, "Print") == 0) return Print(invocation, parameters);
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s",
                                        method);
}

const GDBusInterfaceVTable kPrintVTable = {OnPrintCall, nullptr, nullptr, {}};

void OnBusAcquired(GDBusConnection* bus, const gchar*, gpointer) {
  gPortal->bus = bus;
  GError* failure = nullptr;
  if (!g_dbus_connection_register_object(bus, kObjectPath, gPortal->printInfo->interfaces[0], &kPrintVTable,
                                         nullptr, nullptr, &failure)) {
    Log(LogLevel::Error, std::string("cannot serve ") + kObjectPath + ": " + failure->message);
    g_error_free(failure);
    gPortal->status = 1;
    g_main_loop_quit(gPortal->loop);
  }
}

void OnNameLost(GDBusConnection*, const gchar*, gpointer) {
  Log(LogLevel::Error, std::string("the bus name ") + kBusName + " could not be had (another backend runs?)");
  gPortal->status = 1;
  g_main_loop_quit(gPortal->loop);
}

gboolean OnTerminate(gpointer) {
  g_main_loop_quit(gPortal->loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int RunPrintPortal() {
  Portal portal;
  gPortal = &portal;
  if (const char* folder = std::getenv("KORVANE_PORTAL_EVENT_LOG")) portal.eventLogFolder = folder;
  if (const char* seconds = std::getenv("KORVANE_PORTAL_DIALOG_SECONDS")) {
    long value = std::strtol(seconds, nullptr, 10);
    if (value > 0 && value <= static_cast<long>(kDialogSeconds))
      portal.dialogSeconds = static_cast<guint>(value);
  }
  portal.printInfo = g_dbus_node_info_new_for_xml(kPrintXML, nullptr);
  portal.requestInfo = g_dbus_node_info_new_for_xml(kRequestXML, nullptr);
  portal.loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGTERM, OnTerminate, nullptr);
  g_unix_signal_add(SIGINT, OnTerminate, nullptr);
  guint owner = g_bus_own_name(G_BUS_TYPE_SESSION, kBusName, G_BUS_NAME_OWNER_FLAGS_NONE, OnBusAcquired,
                               nullptr, OnNameLost, nullptr, nullptr);
  g_main_loop_run(portal.loop);
  // Every open dialog ends with the backend.
  std::vector<guint64> open;
  for (const auto& [id, job] : portal.jobs) open.push_back(id);
  for (guint64 id : open) Forget(id);
  g_bus_unown_name(owner);
  g_main_loop_unref(portal.loop);
  g_dbus_node_info_unref(portal.printInfo);
  g_dbus_node_info_unref(portal.requestInfo);
  gPortal = nullptr;
  return portal.status;
}

}  // namespace portal
