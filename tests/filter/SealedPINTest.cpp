// SealedPINTest.cpp - the filter opens a Confidential job's sealed PIN with the server's
// key, and fails closed, saying why without the PIN or the box, on everything else.
#include <SealBox.h>
#include <SealKeyFile.h>
#include <SealedPIN.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs OpenSealedPIN against a real key file. SetUp makes a fresh key pair for each test, writes
// it into a temporary folder and keeps the public key's text as the queue's key. The tests then
// put a sealed or clear password into a job's routing and check the return value, routing.pin and
// the message together, since the call reports through all three.
constexpr const char* kPIN = "2463";

class SealedPINTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the template has to be a writable array.
    char templ[] = "/tmp/sealedpin.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder_ = templ;
    keyPath_ = kvseal::SealKeyPath(folder_);
    ASSERT_TRUE(kvseal::MakeKeyPair(pair_));
    std::string error;
    ASSERT_TRUE(kvseal::WriteSealKeyFile(keyPath_, pair_, error)) << error;
    queueKey_ = kvseal::KeyText(pair_.publicKey);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The password, sealed or clear, goes into the pin field, the same field in which OpenSealedPIN
  // leaves the opened PIN.
  static kvfilter::JobRouting Conf(const std::string& password) {
    return {"JRConf", "alice", password, "Quarterly report"};
  }

  std::string folder_, keyPath_, queueKey_;
  kvseal::KeyPair pair_;
};

TEST_F(SealedPINTest, ABoxForTheServersKeyGivesThePIN) {
  kvfilter::JobRouting routing = Conf(kvseal::SealText(kPIN, pair_.publicKey));
  std::string message;
  EXPECT_TRUE(kvfilter::OpenSealedPIN(queueKey_, keyPath_, routing, message));
  EXPECT_EQ(routing.pin, kPIN);
  EXPECT_EQ(message, "");
}

TEST_F(SealedPINTest, JobsWithoutASealedPINToOpenAreLeftAsTheyAre) {
  const std::string box = kvseal::SealText(kPIN, pair_.publicKey);
  struct Case {
    const char* what;
    std::string sealKey;
    kvfilter::JobRouting routing;
  } cases[] = {
      {"a queue without a seal key takes the clear PIN", "", Conf(kPIN)},
      {"another choice's job password is not read", queueKey_, {"JRRepeat", "alice", kPIN, "t"}},
      {"no PIN at all is the PIN rule's failure", queueKey_, Conf("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, so that c.routing.pin still holds the value from before the call.
    kvfilter::JobRouting routing = c.routing;
    std::string message;
    EXPECT_TRUE(kvfilter::OpenSealedPIN(c.sealKey, keyPath_, routing, message));
    EXPECT_EQ(routing.pin, c.routing.pin);
    EXPECT_EQ(message, "");
  }
}

TEST_F(SealedPINTest, EverythingElseFailsClosedWithoutThePINOrTheBox) {
  kvseal::KeyPair other;
  ASSERT_TRUE(kvseal::MakeKeyPair(other));
  const std::string box = kvseal::SealText(kPIN, pair_.publicKey);
  // open.key holds the right key and differs only in its mode, so nothing else can cause its
  // refusal; missing.key is never created.
  const std::string openKey = folder_ + "/open.key", missingKey = folder_ + "/missing.key";
  std::filesystem::copy_file(keyPath_, openKey);
  ASSERT_EQ(chmod(openKey.c_str(), 0644), 0);
  // With 4 characters cut off, the text still passes for a box and fails on opening; with 8 cut
  // off it is no longer taken for one, so the expected reasons differ.
  struct Case {
    const char* what;
    std::string sealKey;
    std::string keyPath;
    std::string password;
    const char* says;
  } cases[] = {
      {"a box for another key", queueKey_, keyPath_, kvseal::SealText(kPIN, other.publicKey),
       "does not open"},
      {"a box cut by a few bytes", queueKey_, keyPath_, box.substr(0, box.size() - 4), "does not open"},
      {"a box cut short", queueKey_, keyPath_, box.substr(0, box.size() - 8), "not sealed"},
      {"a clear PIN", queueKey_, keyPath_, kPIN, "came in clear"},
      {"a key file readable by others", queueKey_, openKey, box, "open to other users"},
      {"a missing key file", queueKey_, missingKey, box, "is missing"},
      {"a queue key that is not the server's", kvseal::KeyText(other.publicKey), keyPath_, box,
       "not the print server's key"},
      {"a queue key that is no key", "not a key", keyPath_, box, "is not a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvfilter::JobRouting routing = Conf(c.password);
    std::string message;
    EXPECT_FALSE(kvfilter::OpenSealedPIN(c.sealKey, c.keyPath, routing, message));
    // rfind from position 0 matches only at the start, where CUPS looks for the level of a
    // filter's message.
    EXPECT_EQ(message.rfind("ERROR: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_NE(message.find("the job was not printed"), std::string::npos) << message;
    EXPECT_EQ(message.find(kPIN), std::string::npos) << message;
    // Sixteen characters catch a box quoted only in part, and both cut boxes begin with the same
    // ones.
    EXPECT_EQ(message.find(box.substr(0, 16)), std::string::npos) << message;
    EXPECT_EQ(routing.pin, "") << "nothing of the job password is kept";
  }
}

}  // namespace
