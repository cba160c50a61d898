// JobOptionsTest.cpp - the host's libcups option arrays give their memory back, also
// when removing options leaves none.
#include <gtest/gtest.h>
#include <malloc.h>

#include "JobOptions.h"
#include "SecretEntries.h"

namespace {

using host::CupsOptions;

// The bytes that the heap holds in use now (0 under AddressSanitizer, whose own leak
// check reports at exit what this cannot see).
size_t BytesInUse() {
  return mallinfo2().uordblks;
}

// cupsRemoveOption keeps the array when it removes the last option, and cupsFreeOptions
// frees nothing for a count of 0: a held job's options that were only its PIN, or an
// -o option taken back, must not leave the array behind.
TEST(CupsOptionsTest, ArrayIsFreedWhenNoOptionIsLeft) {
  const size_t before = BytesInUse();
  for (int i = 0; i < 10000; ++i) {
    CupsOptions secretOnly;
    secretOnly.set(host::kHoldKeyEntry, "1234");
    *secretOnly.countRef() = host::RemoveSecretOptions(secretOnly.count(), secretOnly.optionsRef());
    EXPECT_EQ(secretOnly.count(), 0);

    CupsOptions takenBack;
    takenBack.set("media", "A4");
    takenBack.remove("media");
    EXPECT_EQ(takenBack.count(), 0);
  }
  const size_t after = BytesInUse();
  EXPECT_LT(after > before ? after - before : 0, 16384u) << "the option arrays were not freed";
}

TEST(CupsOptionsTest, SecretsLeaveTheOtherOptionsAsTheyWere) {
  CupsOptions options;
  options.set("PrintTo", "JRConf");
  options.set(host::kHoldKeyEntry, "1234");
  options.set("JRUSERNAME", "alice");
  *options.countRef() = host::RemoveSecretOptions(options.count(), options.optionsRef());
  EXPECT_EQ(options.list(), (host::OptionList{{"JRUSERNAME", "alice"}, {"PrintTo", "JRConf"}}));
}

}  // namespace
