// bench_submit_load.cpp - jobs per second that many clients at once send through one
// private cupsd (five queues of the maker's PPD, one recording printer): printdialog in
// script mode against lp sending the same jobs (the same PostScript file, title, routing
// options, user name and PIN). Rounds alternate between the two, each on a server that
// has finished the jobs before it, the two taking turns at going first; the medians are
// compared:
//   ratio printdialog / lp jobs per second = 0.93  (goal: at least 0.8)
// Usage: bench_submit_load [--clients N] [--jobs N] [--rounds N]
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRunner.h"

namespace {

const char* const kQueues[] = {"Plain", "Conf", "Repeat", "Reserve", "Verify"};
const char* const kChoices[] = {"JRPrinter", "JRConf", "JRRepeat", "JRReserve", "JRVerify"};
const char* const kClicks[] = {"Printer", "Confidential Print", "Repeat Print", "Reserve Print",
                               "Verify Print"};

struct Job {
  std::string queue, title, name, pin;
  int choice = 0;
};

Job MakeJob(int round, int client, int index, int n) {
  Job job;
  job.choice = n % 5;
  job.queue = kQueues[job.choice];
  job.title = "bench-" + std::to_string(round) + "-" + std::to_string(client) + "-" + std::to_string(index);
  job.name = "User" + std::to_string(n);
  for (int i = 0, rest = n; i < 4; ++i, rest /= 6) job.pin += static_cast<char>('1' + rest % 6);
  return job;
}

// 'DialogRun()' - The job through printdialog's script mode; true when it was printed.
bool DialogRun(const Job& job, const std::string& document, const std::string& server) {
  std::string script = "click " + std::string(kClicks[job.choice]) + "\n";
  if (job.choice != 0) script += "type " + job.name + "\n";
  if (job.choice == 1) script += "key tab\ntype " + job.pin + "\n";
  script += "print\n";
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", job.queue, "-t", job.title, document},
                                   script, {{"CUPS_SERVER", server}}, 120);
  return r.exitStatus == 0;
}

// 'LpRun()' - The same job through lp; true when lp took it.
bool LpRun(const Job& job, const std::string& document, const std::string& server) {
  std::vector<std::string> argv = {
      "lp", "-d", job.queue, "-t", job.title, "-o", std::string("PrintTo=") + kChoices[job.choice]};
  if (job.choice != 0) argv.insert(argv.end(), {"-o", "JRUSERNAME=" + job.name});
  if (job.choice == 1) argv.insert(argv.end(), {"-o", "job-password=" + job.pin});
  argv.push_back(document);
  ProgramResult r = RunProgram(argv, "", {{"CUPS_SERVER", server}}, 120);
  return r.exitStatus == 0;
}

// 'Round()' - clients at once, jobs each; jobs per second, or 0 when one failed.
double Round(bool dialog, int round, int clients, int jobs, const std::string& document,
             const std::string& server) {
  std::vector<std::thread> threads;
  std::vector<int> failures(static_cast<size_t>(clients));
  auto start = std::chrono::steady_clock::now();
  for (int client = 0; client < clients; ++client)
    threads.emplace_back([&, client] {
      for (int index = 0; index < jobs; ++index) {
        Job job = MakeJob(round, client, index, client * jobs + index);
        if (!(dialog ? DialogRun(job, document, server) : LpRun(job, document, server)))
          ++failures[static_cast<size_t>(client)];
      }
    });
  for (std::thread& thread : threads) thread.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int failed : failures)
    if (failed) return 0;
  return clients * jobs / seconds;
}

// 'WaitForIdle()' - Wait until the server has no job left to process (at most a
// minute), so that a round's filters do not run into the next round's time.
void WaitForIdle(const std::string& server) {
  auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < until) {
    http_t* http = httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                                1, 5000, nullptr);
    if (!http) return;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t* answer = cupsDoRequest(http, request, "/");
    bool idle = !answer || !ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER);
    ippDelete(answer);
    httpClose(http);
    if (idle) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int clients = 50, jobs = 10, rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    int value = std::atoi(argv[i + 1]);
    if (value <= 0) return 2;
    if (!std::strcmp(argv[i], "--clients"))
      clients = value;
    else if (!std::strcmp(argv[i], "--jobs"))
      jobs = value;
    else if (!std::strcmp(argv[i], "--rounds"))
      rounds = value;
    else
      return 2;
  }
  testsupport::PrivateCupsd cupsd;
  testsupport::RecordingPrinter printer;
  if (!cupsd.started() || !printer.listening()) {
    std::fprintf(stderr, "bench_submit_load: no private cupsd: %s\n", cupsd.error().c_str());
    return 1;
  }
  for (const char* queue : kQueues)
    if (!cupsd.addQueue(queue, printer.deviceURI(), SAMPLE_PPD)) {
      std::fprintf(stderr, "bench_submit_load: %s\n", cupsd.error().c_str());
      return 1;
    }
  TempFolder temp;
  std::string document = temp.write("page.ps",
                                    "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
                                    "/Helvetica findfont 24 scalefont setfont 72 720 moveto\n"
                                    "(load) show showpage\n%%EOF\n");
  std::vector<double> dialogRates, lpRates;
  // Each round starts on an idle server, and the two take turns at going first. Besides
  // the rate at which the clients sent, the rate until the server has printed every job.
  std::vector<double> dialogThrough, lpThrough;
  for (int round = 0; round < rounds; ++round) {
    double lpRate = 0, dialogRate = 0;
    for (int turn = 0; turn < 2; ++turn) {
      bool dialog = (turn + round) % 2 == 1;
      WaitForIdle(cupsd.socketPath());
      auto start = std::chrono::steady_clock::now();
      (dialog ? dialogRate : lpRate) =
          Round(dialog, 2 * round + turn, clients, jobs, document, cupsd.socketPath());
      WaitForIdle(cupsd.socketPath());
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      (dialog ? dialogThrough : lpThrough).push_back(clients * jobs / seconds);
    }
    if (lpRate <= 0 || dialogRate <= 0) {
      std::fprintf(stderr, "bench_submit_load: a job was not sent in round %d\n", round);
      return 1;
    }
    std::printf("round %d: printdialog %.1f jobs/s, lp %.1f jobs/s\n", round, dialogRate, lpRate);
    dialogRates.push_back(dialogRate);
    lpRates.push_back(lpRate);
  }
  double ratio = Median(dialogRates) / Median(lpRates);
  std::printf("%d clients x %d jobs: printdialog %.1f jobs/s, lp %.1f jobs/s (medians of %d rounds)\n",
              clients, jobs, Median(dialogRates), Median(lpRates), rounds);
  std::printf("until printed: printdialog %.1f jobs/s, lp %.1f jobs/s (ratio %.3f)\n", Median(dialogThrough),
              Median(lpThrough), Median(dialogThrough) / Median(lpThrough));
  std::printf("ratio printdialog / lp jobs per second = %.3f  (goal: at least 0.8)\n", ratio);
  return 0;
}
