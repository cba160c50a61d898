// bench_portal_launch.cpp - from an application's PreparePrint to the first painted
// frame of the print portal backend's dialog, against printdialog --gui opened on the
// same printer, alternating, in one run, both with the same renderer on one private X
// server and one private cupsd. Prints the medians and the ratio (goal: at most 1.3).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "PortalDesktop.h"
#include "PrivateCupsd.h"
#include "WindowSession.h"
#include "XvfbServer.h"

namespace {

constexpr int kRuns = 11;
constexpr double kGoal = 1.3;

using Clock = std::chrono::steady_clock;

bool WaitForPainted(const std::string& log, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find("\"event\":\"painted\"") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// 'PortalSeconds()' - PreparePrint for request N, until its window's first frame; the
// request is then closed (the dialog ends).
double PortalSeconds(PortalDesktop& desktop, int request) {
  std::string handle = "/org/freedesktop/portal/desktop/request/1_1/r" + std::to_string(request);
  auto start = Clock::now();
  auto call =
      std::async(std::launch::async, [&] { return CallPreparePrint(desktop.bus(), handle, "", "Report"); });
  bool painted = WaitForPainted(desktop.eventLog(request), start + std::chrono::seconds(30));
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  CloseRequest(desktop.bus(), handle);
  call.wait();
  return painted ? seconds : -1;
}

// 'DialogSeconds()' - printdialog --gui on the same printer, until its first frame.
double DialogSeconds(const XvfbServer& server, const testsupport::PrivateCupsd& cupsd, TempFolder& folder,
                     int run) {
  std::string log = folder.file("dialog-" + std::to_string(run) + ".log");
  auto start = Clock::now();
  pid_t pid = SpawnProgram({PRINTDIALOG_PATH, "--gui", "-d", "Office", "--event-log", log},
                           {{"DISPLAY", server.display()},
                            {"WAYLAND_DISPLAY", ""},
                            {"CUPS_SERVER", cupsd.socketPath()},
                            {"GSK_RENDERER", "cairo"},
                            {"GDK_DEBUG", "gl-disable"},
                            {"GTK_A11Y", "none"}},
                           "/dev/null", "/dev/null");
  bool painted = pid > 0 && WaitForPainted(log, start + std::chrono::seconds(30));
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return painted ? seconds : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  XvfbServer server;
  if (!server.started()) {
    std::printf("skipped: no X server could be started: %s\n", server.error().c_str());
    return 0;
  }
  testsupport::PrivateCupsd cupsd;
  if (!cupsd.started() || !cupsd.addSampleQueue("Office") ||
      cupsd.run({"/usr/sbin/lpadmin", "-d", "Office"}).exitStatus != 0) {
    std::printf("skipped: no private cupsd: %s\n", cupsd.error().c_str());
    return 0;
  }
  PortalDesktop desktop({{"DISPLAY", server.display()}, {"CUPS_SERVER", cupsd.socketPath()}});
  if (!desktop.started()) {
    std::printf("error: %s\n", desktop.error().c_str());
    return 1;
  }
  TempFolder folder;
  // The backend is started by the first call; both programs find the caches warm after one run.
  int request = 1;
  if (PortalSeconds(desktop, request++) < 0 || DialogSeconds(server, cupsd, folder, 0) < 0) {
    std::printf("error: a window did not paint\n%s\n", desktop.backendLog().c_str());
    return 1;
  }
  std::vector<double> portalTimes, dialogTimes;
  for (int i = 1; i <= kRuns; ++i) {
    double p = PortalSeconds(desktop, request++);
    double d = DialogSeconds(server, cupsd, folder, i);
    if (p < 0 || d < 0) {
      std::printf("error: a window did not paint\n");
      return 1;
    }
    portalTimes.push_back(p);
    dialogTimes.push_back(d);
  }
  double p = Median(portalTimes), d = Median(dialogTimes);
  std::printf("to the first painted frame, %d runs each, cairo renderer     median\n", kRuns);
  std::printf("  printdialog --gui -d Office                            %7.1f ms\n", d * 1000);
  std::printf("  PreparePrint to the portal backend's dialog (Office)   %7.1f ms\n", p * 1000);
  std::printf("  ratio: %.2fx (goal <= %.1fx): %s\n", p / d, kGoal, p / d <= kGoal ? "met" : "NOT MET");
  return 0;
}
