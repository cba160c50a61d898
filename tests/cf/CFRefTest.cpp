// CFRefTest.cpp - the owning holder: adopt takes over a +1 reference, retain adds one, and
// every way out (destruction, reset, assignment, release, initializeInto) gives back
// exactly what the holder owned.
#include <PlatformTesting.h>
#include <cfref/CFRef.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

using cf::CFRef;

class CFRefTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = PTGetLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(PTGetLiveObjectCount(), live_) << "CF objects leaked"; }
  // A new mutable string: retain count 1, owned by the caller.
  static CFMutableStringRef NewString() { return CFStringCreateMutable(nullptr, 0); }

  CFIndex live_ = 0;
};

TEST_F(CFRefTest, AdoptTakesOverRetainAddsOne) {
  CFMutableStringRef raw = NewString();
  {
    auto adopted = CFRef<CFMutableStringRef>::adopt(raw);
    EXPECT_EQ(CFGetRetainCount(raw), 1) << "adopt adds no reference";
    {
      auto retained = CFRef<CFMutableStringRef>::retain(raw);
      EXPECT_EQ(CFGetRetainCount(raw), 2);
      EXPECT_EQ(retained.get(), raw);
    }
    EXPECT_EQ(CFGetRetainCount(raw), 1) << "the retained holder gave its reference back";
  }
  EXPECT_EQ(PTGetLiveObjectCount(), live_) << "the adopted holder released the object";
  EXPECT_FALSE(CFRef<CFStringRef>::adopt(nullptr));
  EXPECT_FALSE(CFRef<CFStringRef>::retain(nullptr));
}

TEST_F(CFRefTest, CopyRetainsMoveAndAssignmentKeepTheCountRight) {
  CFMutableStringRef raw = NewString();
  auto first = CFRef<CFMutableStringRef>::adopt(raw);
  CFRef<CFMutableStringRef> copy = first;
  EXPECT_EQ(CFGetRetainCount(raw), 2);
  CFRef<CFMutableStringRef> moved = std::move(copy);
  EXPECT_EQ(CFGetRetainCount(raw), 2) << "a move hands the reference on";
  EXPECT_FALSE(copy);
  moved = first;  // the same object: no net change
  EXPECT_EQ(CFGetRetainCount(raw), 2);
  moved = CFRef<CFMutableStringRef>::adopt(NewString());
  EXPECT_EQ(CFGetRetainCount(raw), 1) << "assignment released what the holder had";
  moved = moved;  // self-assignment keeps the object
  EXPECT_TRUE(moved);
  EXPECT_EQ(CFGetRetainCount(moved.get()), 1);
}

TEST_F(CFRefTest, ReleaseHandsTheReferenceBack) {
  auto holder = CFRef<CFMutableStringRef>::adopt(NewString());
  CFMutableStringRef raw = holder.release();
  EXPECT_FALSE(holder);
  EXPECT_EQ(CFGetRetainCount(raw), 1) << "the caller now owns the one reference";
  CFRelease(raw);
}

TEST_F(CFRefTest, ResetAndInitializeIntoReleaseTheOldReference) {
  CFMutableStringRef raw = NewString();
  auto holder = CFRef<CFMutableStringRef>::retain(raw);
  EXPECT_EQ(CFGetRetainCount(raw), 2);
  holder.reset();
  EXPECT_EQ(CFGetRetainCount(raw), 1);
  holder.reset(raw);  // adopts the caller's reference
  CFMutableStringRef* slot = holder.initializeInto();
  EXPECT_EQ(*slot, nullptr);
  EXPECT_EQ(PTGetLiveObjectCount(), live_) << "initializeInto released the adopted object";
  *slot = NewString();  // as a Create call writes its +1 result
  EXPECT_TRUE(holder);
  EXPECT_EQ(CFGetRetainCount(holder.get()), 1);
}

}  // namespace
