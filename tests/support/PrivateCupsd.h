// PrivateCupsd.h - a private CUPS scheduler for one test.
//
// Each instance starts its own cupsd in a fresh mkdtemp folder: its own ServerRoot,
// spool, cache, state and log folders, its own ServerBin (the system's backends, filters
// and the rest as symlinks, plus a root-owned copy of our built filter, so that queues of
// the maker's PPDs run it), listening only on a local socket inside that
// folder (no network port), so that many tests can run at once. Queues are added with
// the real lpadmin; the real lpstat reads them back. The destructor stops the server and
// removes the folder.
//
//   PrivateCupsd cupsd;
//   ASSERT_TRUE(cupsd.started()) << cupsd.error();
//   ASSERT_TRUE(cupsd.addQueue("Office", "usb://Korvane/KV-1?serial=7")) << cupsd.error();
//   cupsd.useForProcess();   // CUPS_SERVER and libcups now name this server
//
// Tests that cannot run without a scheduler begin with SKIP_UNLESS_CUPSD_INSTALLED().
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Output of a tool run against the private server.
struct ToolResult {
  int exitStatus = -1;  // the tool's exit status; -1 when it could not run or was killed
  std::string out;      // its standard output
  std::string err;      // its error output
};

// 'MakeServerBin()' - In target, a ServerBin of symlinks to the entries of systemServerBin,
// with a filter/ folder of its own: links to the system's filters, and a root-owned 0755
// copy of builtFilter (when not "") in place of any system filter of that name, whose
// link is replaced, never written through. False with error set when it cannot be made.
bool MakeServerBin(const std::string& systemServerBin, const std::string& builtFilter,
                   const std::string& target, std::string& error);

class PrivateCupsd {
 public:
  struct Options {
    bool fileDevice = false;        // allow file: device URIs (FileDevice Yes)
    std::string logLevel = "warn";  // the error log's LogLevel
    // LogDebugHistory: 0 (none), or "" for cupsd's default (200 messages when a job fails).
    std::string logDebugHistory = "0";
    // Also listen on this TCP address, "ADDRESS:PORT" ("": the local socket only), where
    // cupsd takes TLS with a certificate it makes itself, unless tls is false.
    std::string tcpListen;
    bool tls = true;
  };

  // Start the server and wait until its socket accepts connections.
  PrivateCupsd();
  explicit PrivateCupsd(const Options& options);
  // Stop the server, put CUPS_SERVER back as it was and remove the folder.
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // True when /usr/sbin/cupsd and lpadmin are installed.
  static bool installed();

  bool started() const { return pid_ > 0; }
  // The server's process id while it runs, else -1.
  pid_t pid() const { return pid_; }
  // What went wrong last (start, addQueue, a tool), with the server's error log if useful.
  const std::string& error() const { return error_; }
  // The folder that holds everything of this server.
  const std::string& folder() const { return folder_; }
  // The local socket; the value to give CUPS_SERVER.
  const std::string& socketPath() const { return socket_; }
  // The server's error log as it stands.
  std::string errorLog() const;

  // Add a queue with lpadmin: -p name -v deviceURI [-P ppdPath] [-E]. False (and error())
  // when lpadmin refuses.
  bool addQueue(const std::string& name, const std::string& deviceURI, const std::string& ppdPath = "",
                bool enable = true);
  // Add a queue of the maker's sample PPD whose device never answers (a documentation
  // address), for tests that print nothing or only look at the job's record.
  bool addSampleQueue(const std::string& name = "Office");
  // Remove a queue with lpadmin -x.
  bool removeQueue(const std::string& name);

  // Point this process at the server: CUPS_SERVER and libcups's cupsSetServer.
  void useForProcess();

  // Run a CUPS tool (path and arguments, no shell) with CUPS_SERVER naming this server.
  ToolResult run(const std::vector<std::string>& argv) const;
  // The device URI that the real lpstat -v reports for the queue, or "" when none.
  std::string lpstatDeviceURI(const std::string& name) const;

  // Stop the server now (the destructor calls it too); safe to call twice.
  void stop();

 private:
  bool start(const Options& options);
  bool writeConfig(const Options& options);
  bool makeServerBin();
  bool waitUntilReady();
  std::string errorLogSection() const;

  std::string folder_;
  std::string socket_;
  std::string error_;
  pid_t pid_ = -1;
  bool changedEnvironment_ = false;
  bool hadServerVariable_ = false;
  std::string savedServerVariable_;
};

}  // namespace testsupport

// Skip the current test with a clear message when no CUPS scheduler is installed.
#define SKIP_UNLESS_CUPSD_INSTALLED()                                                     \
  do {                                                                                    \
    if (!::testsupport::PrivateCupsd::installed())                                        \
      GTEST_SKIP() << "cupsd and lpadmin are not installed (packages cups, cups-client)"; \
  } while (0)
