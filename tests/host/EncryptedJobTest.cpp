// EncryptedJobTest.cpp - a PIN never travels in clear over the network: printdialog
// against a private cupsd reached through a recording relay on this computer's network
// address (not the loopback, so the server is not local to the dialog), with TLS and
// without. A computer with the loopback alone runs them in a network namespace of their own.
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>
#include <RecordingProxy.h>
#include <SecretScan.h>
#include <WireSecurity.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;
using testsupport::RecordingProxy;

const std::string kLettersPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneLettersPIN.ppd";
constexpr const char* kPIN = "DECAF";
constexpr const char* kUserName = "Ann Lee";
// The relay's address when the test runs again in a network namespace.
constexpr const char* kAddressVariable = "ENCRYPTED_JOB_TEST_ADDRESS";
constexpr const char* kNamespaceAddress = "198.18.0.1";

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

int PrintedJob(const ProgramResult& r) {
  size_t at = r.out.find("\"job\":");
  return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + 6);
}

TEST(WireSecurityTest, OnlyAJobWithAPINToAServerOnAnotherComputerNeedsEncryption) {
  struct Case {
    const char* server;
    bool pin;
    bool needs;
  } cases[] = {
      {"/run/cups/cups.sock", true, false}, {"localhost", true, false},   {"127.0.0.1", true, false},
      {"127.0.1.1", true, false},           {"::1", true, false},         {"192.0.2.77", true, true},
      {"printers.invalid", true, true},     {"192.0.2.77", false, false}, {"printers.invalid", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::NeedsEncryption(c.server, c.pin), c.needs)
        << c.server << (c.pin ? " with" : " without") << " a PIN";
}

class EncryptedJobTest : public LiveObjectsTest {
 protected:
  // 'Start()' - The server and the relay; false when the test's body is not to run here
  // (skipped, failed, or run again in a network namespace).
  bool Start(bool tls, bool sealed) {
    StartServer(tls, sealed);
    return !IsSkipped() && !HasFatalFailure() && proxy_;
  }

  void StartServer(bool tls, bool sealed) {
    SKIP_UNLESS_BUNDLE_BUILT();
    SKIP_UNLESS_CUPSD_INSTALLED();
    const char* given = std::getenv(kAddressVariable);
    const std::string address = given && *given ? given : RecordingProxy::NetworkAddress();
    if (address.empty()) return RunInNetworkNamespace();
    const int port = RecordingProxy::FreePort(address);
    ASSERT_GT(port, 0);
    PrivateCupsd::Options options;
    options.tcpListen = address + ":" + std::to_string(port);
    options.tls = tls;
    cupsd_ = std::make_unique<PrivateCupsd>(options);
    ASSERT_TRUE(cupsd_->started()) << cupsd_->error();
    ASSERT_TRUE(printer_.listening());
    ASSERT_TRUE(cupsd_->addQueue("Office", printer_.deviceURI(), kLettersPPD)) << cupsd_->error();
    std::string error;
    if (sealed) {
      ASSERT_NE(testsupport::SealQueue(*cupsd_, "Office", error), "") << error;
    }
    proxy_ = std::make_unique<RecordingProxy>(address, port);
    ASSERT_TRUE(proxy_->listening()) << proxy_->error();
  }

  ProgramResult Print(const std::string& choice, const std::string& pin) {
    std::string script = "click " + choice + "\ntype " + kUserName + "\n";
    if (!pin.empty()) script += "key tab\ntype " + pin + "\n";
    // HOME of its own: libcups may keep the server's certificate there.
    return RunPrintDialog({"--script", "-", "--printer", "Office"}, script + "print\n",
                          {{"CUPS_SERVER", proxy_->address()}, {"HOME", home_.path()}});
  }

  // 'RunInNetworkNamespace()' - On a computer with the loopback alone: this test again, in a
  // network namespace of its own that has an address besides the loopback's (198.18.0.1,
  // of the range kept for network tests), given to it in kAddressVariable.
  void RunInNetworkNamespace() {
    if (geteuid() != 0 || RunProgram({"unshare", "-n", "true"}).exitStatus != 0)
      GTEST_SKIP() << "no network address but the loopback, and no network namespace (root, unshare)";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string script = "ip link set lo up && ip addr add " + std::string(kNamespaceAddress) +
                               "/32 dev lo && exec \"$0\" \"$1\"";
    ProgramResult r =
        RunProgram({"unshare", "-n", "sh", "-c", script, self,
                    "--gtest_filter=" + std::string(test->test_suite_name()) + "." + test->name()},
                   "", {{kAddressVariable, kNamespaceAddress}}, 300);
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test."), std::string::npos) << r.out << r.err;
  }

  TempFolder home_;
  std::unique_ptr<PrivateCupsd> cupsd_;
  RecordingPrinter printer_;
  std::unique_ptr<RecordingProxy> proxy_;
};

TEST_F(EncryptedJobTest, ASealedJobGoesOverTLSAndThePINIsNotOnTheWire) {
  if (!Start(true, true)) return;
  ProgramResult r = Print("Confidential Print", kPIN);
  ASSERT_EQ(r.exitStatus, 0) << Dump(r) << cupsd_->errorLog();
  EXPECT_EQ(r.out.find("\"notice\""), std::string::npos) << Dump(r);
  EXPECT_EQ(WaitForJobEnd(*cupsd_, PrintedJob(r)), "completed") << cupsd_->errorLog();
  EXPECT_NE(printer_.waitForJob().find(std::string("HOLDKEY=\"") + kPIN + "\""), std::string::npos);
  std::string wire = proxy_->capture();
  EXPECT_EQ(wire.find(kPIN), std::string::npos);
  // The job itself (its attributes, the job password) went encrypted.
  EXPECT_EQ(wire.find(kUserName), std::string::npos);
  EXPECT_EQ(wire.find("job-password"), std::string::npos);
}

TEST_F(EncryptedJobTest, AnUnsealedPINGoesOverTLSWithTheNotice) {
  if (!Start(true, false)) return;
  ProgramResult r = Print("Confidential Print", kPIN);
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  EXPECT_NE(r.out.find(R"("event":"notice")"), std::string::npos) << Dump(r);
  EXPECT_EQ(WaitForJobEnd(*cupsd_, PrintedJob(r)), "completed") << cupsd_->errorLog();
  EXPECT_NE(printer_.waitForJob().find(std::string("HOLDKEY=\"") + kPIN + "\""), std::string::npos);
  std::string wire = proxy_->capture();
  EXPECT_EQ(wire.find(kPIN), std::string::npos);
  EXPECT_EQ(wire.find("job-password"), std::string::npos);
}

TEST_F(EncryptedJobTest, AServerWithoutTLSGetsNoJobWithAPINAndTheUserIsToldWhy) {
  if (!Start(false, true)) return;
  ProgramResult r = Print("Confidential Print", kPIN);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.err.find("is not on this computer and would not encrypt the connection (TLS), so the "
                       "Confidential Print job was not sent"),
            std::string::npos)
      << Dump(r);
  EXPECT_NE(r.err.find("CreateSelfSignedCerts"), std::string::npos) << Dump(r);
  EXPECT_EQ(NewestJob(*cupsd_, "Office"), 0);
  EXPECT_EQ(proxy_->capture().find(kPIN), std::string::npos);

  // A job without a PIN goes as before, in clear.
  ProgramResult repeat = Print("Repeat Print", "");
  EXPECT_EQ(repeat.exitStatus, 0) << Dump(repeat);
  EXPECT_NE(proxy_->capture().find(kUserName), std::string::npos) << "the job went in clear";
}

}  // namespace
