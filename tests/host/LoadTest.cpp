// LoadTest.cpp - many dialogs printing at once through one private cupsd, the maker's
// filter and a recording printer: 50 clients send 10 jobs each, side by side (all five
// routing choices, each job with its own title, user name and PIN). Every job reaches the
// printer exactly once, whole, with its own header and PIN and nobody else's, and no
// client runs past its bounds (4.5 s to open, 10 s of no progress while sending).
// PRINTDIALOG_LOAD_CLIENTS and PRINTDIALOG_LOAD_JOBS change the numbers.
#include <CupsJobs.h>
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
const std::string kUEL = "\x1b%-12345X";
const std::string kTrailer = kUEL + "@PJL EOJ\r\n" + kUEL;
// One queue per routing choice, all on the one printer, so that cupsd filters five jobs
// at a time (one queue prints one job at a time).
const char* const kQueues[] = {"Plain", "Conf", "Repeat", "Reserve", "Verify"};

int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// One job of the load: what the client sends and what the printer must receive.
struct LoadJob {
  std::string title, queue, script, header;
};

// 'MakeJob()' - Job number n: the routing choice n % 5, a name and a PIN of its own (the
// PIN's four digits from 1 to 6, the sample printer's rule).
LoadJob MakeJob(int client, int index, int n) {
  LoadJob job;
  job.title = "load-" + std::to_string(client) + "-" + std::to_string(index);
  std::string name = "User " + std::to_string(n);
  std::string pin;
  for (int i = 0, rest = n; i < 4; ++i, rest /= 6) pin += static_cast<char>('1' + rest % 6);
  const std::string user = "@PJL SET USERNAME=\"" + name + "\"\r\n";
  job.header = kUEL + "@PJL JOB NAME=\"" + job.title + "\"\r\n@PJL SET JOBNAME=\"" + job.title + "\"\r\n";
  switch (n % 5) {
    case 0:
      job.script = "print\n";
      break;
    case 1:
      job.script = "click Confidential Print\ntype " + name + "\nkey tab\ntype " + pin + "\nprint\n";
      job.header +=
          "@PJL SET HOLD=ON\r\n@PJL SET HOLDTYPE=PRIVATE\r\n@PJL SET HOLDKEY=\"" + pin + "\"\r\n" + user;
      break;
    case 2:
      job.script = "click Repeat Print\ntype " + name + "\nprint\n";
      job.header += "@PJL SET HOLD=ON\r\n@PJL SET HOLDTYPE=PUBLIC\r\n" + user;
      break;
    case 3:
      job.script = "click Reserve Print\ntype " + name + "\nprint\n";
      job.header += "@PJL SET HOLD=STORE\r\n" + user;
      break;
    default:
      job.script = "click Verify Print\ntype " + name + "\nprint\n";
      job.header += "@PJL SET HOLD=PROOF\r\n" + user;
      break;
  }
  job.header += "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
  job.queue = kQueues[n % 5];
  return job;
}

// The title in a received job's first line, or "".
std::string TitleOf(const std::string& received) {
  const std::string start = kUEL + "@PJL JOB NAME=\"";
  if (received.rfind(start, 0) != 0) return "";
  size_t end = received.find('"', start.size());
  return end == std::string::npos ? "" : received.substr(start.size(), end - start.size());
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

TEST(LoadTest, ManyClientsAtOnceEachJobArrivesOnceAndWhole) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  const int clients = Setting("PRINTDIALOG_LOAD_CLIENTS", 50),
            jobsEach = Setting("PRINTDIALOG_LOAD_JOBS", 10);
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  RecordingPrinter printer;
  for (const char* queue : kQueues)
    ASSERT_TRUE(cupsd.addQueue(queue, printer.deviceURI(), kSamplePPD)) << cupsd.error();

  std::map<std::string, LoadJob> expected;
  std::vector<std::vector<LoadJob>> work(static_cast<size_t>(clients));
  for (int client = 0; client < clients; ++client)
    for (int index = 0; index < jobsEach; ++index) {
      LoadJob job = MakeJob(client, index, client * jobsEach + index);
      expected[job.title] = job;
      work[static_cast<size_t>(client)].push_back(job);
    }

  std::mutex mutex;
  std::vector<std::string> problems;
  double slowest = 0;
  auto started = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int client = 0; client < clients; ++client) {
    threads.emplace_back([&, client] {
      for (const LoadJob& job : work[static_cast<size_t>(client)]) {
        ProgramResult r =
            RunPrintDialog({"--script", "-", "--printer", job.queue, "-t", job.title}, job.script,
                           {{"CUPS_SERVER", cupsd.socketPath()}}, /*timeoutSeconds=*/120);
        std::lock_guard<std::mutex> lock(mutex);
        slowest = std::max(slowest, r.seconds);
        if (r.exitStatus != 0 || r.out.find(R"("event":"printed")") == std::string::npos)
          problems.push_back(job.title + ": exit " + std::to_string(r.exitStatus) + " " + r.err);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  double sendSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(problems.empty()) << problems.size() << " clients failed, the first: " << problems.front();

  // Every job reaches the printer (cupsd prints a queue's jobs one after another).
  const size_t total = expected.size();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (printer.jobs().size() < total && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<std::string> received = printer.jobs();
  ASSERT_EQ(received.size(), total) << cupsd.errorLog();
  std::map<std::string, int> seen;
  for (const std::string& bytes : received) {
    std::string title = TitleOf(bytes);
    auto found = expected.find(title);
    ASSERT_NE(found, expected.end()) << "a job that nobody sent: " << bytes.substr(0, 200);
    ++seen[title];
    const LoadJob& job = found->second;
    EXPECT_EQ(bytes.substr(0, job.header.size()), job.header) << title;
    EXPECT_EQ(bytes.substr(job.header.size(), 4), "%!PS") << title;
    ASSERT_GE(bytes.size(), job.header.size() + kTrailer.size()) << title;
    EXPECT_EQ(bytes.substr(bytes.size() - kTrailer.size()), kTrailer) << title;
    EXPECT_EQ(Count(bytes, "@PJL JOB NAME="), 1u) << title << ": jobs interleaved";
    EXPECT_EQ(Count(bytes, "HOLDKEY="), job.header.find("HOLDKEY=") == std::string::npos ? 0u : 1u) << title;
  }
  for (const auto& [title, count] : seen) EXPECT_EQ(count, 1) << title << " arrived more than once";
  EXPECT_EQ(seen.size(), total);
  // No client waited past its bounds: 4.5 s to open, 10 s of no progress while sending.
  EXPECT_LT(slowest, 14.5);
  double allSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("jobs", static_cast<int>(total));
  std::printf(
      "load: %zu jobs from %d clients sent in %.1f s, printed in %.1f s; the slowest client run %.2f s\n",
      total, clients, sendSeconds, allSeconds, slowest);
}

}  // namespace
