// ThrowingNew.h - this program's operator new throws std::bad_alloc at the nth call once
// armed. The platform library's allocations come here too (the program's operator new is
// the process's), while the platform's own failure hook (PTFailAllocationAfter) reaches
// only CF allocations; so this reaches what that hook cannot: every std container and
// string of the platform that grows.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>
#include <gtest/gtest.h>

#include <ostream>

namespace boundary {

// Make the nth operator new from now throw (0: none); the calls made since arming.
void ThrowAtNew(long n);
long NewCallsSinceArmed();

// What each run of an entry must leave as it found it.
struct LiveCounts {
  CFIndex cfObjects = PTGetLiveObjectCount();
  CFIndex toolboxObjects = PTGetLiveToolboxObjectCount();
  CFIndex sessions = PTGetLiveSessionCount();
  CFIndex tickets = PTGetLiveTicketCount();
  CFIndex resourceFiles = PTGetOpenResourceFileCount();
  bool operator==(const LiveCounts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const LiveCounts& counts);

// 'EachNewThrowing()' - Run call with the 1st, 2nd, ... operator new throwing, until a run
// makes fewer calls than the one that was to throw. False when an exception left call;
// runs is then the number of the call that threw. Every run must leave the live counts as
// they were before it and call must answer true (what it found is sound); failed names
// the first run that did not.
template <typename Call>
bool EachNewThrowing(Call&& call, long& runs, long& failed) {
  failed = 0;
  for (long n = 1; n < 100000; ++n) {
    const LiveCounts before;
    bool escaped = false;
    bool sound = false;
    ThrowAtNew(n);
    try {
      sound = call();
    } catch (...) {
      escaped = true;
    }
    const long made = NewCallsSinceArmed();
    ThrowAtNew(0);
    runs = n;
    if (escaped) return false;
    if (failed == 0 && (!sound || !(LiveCounts() == before))) failed = n;
    if (made < n) return true;
  }
  return true;
}

// One entry of a family's table: its name, and a call of it on what the test set up that
// gives back what it made and answers false when what the entry answered is unsound.
template <typename Scene>
struct Entry {
  const char* name;
  bool (*call)(const Scene& scene);
};

// 'ExpectEachEntryFailsCleanly()' - Every entry of the table, with each operator new in
// turn throwing: no exception leaves it, no run leaves anything behind or answers
// unsoundly, and with memory back it works.
template <typename Scene, size_t N>
void ExpectEachEntryFailsCleanly(const Entry<Scene> (&entries)[N], const Scene& scene) {
  for (const Entry<Scene>& entry : entries) {
    long runs = 0, failed = 0;
    EXPECT_TRUE(EachNewThrowing([&] { return entry.call(scene); }, runs, failed))
        << entry.name << ": an exception left it when operator new number " << runs << " threw";
    EXPECT_EQ(failed, 0) << entry.name << ": run " << failed
                         << " left something behind or answered unsoundly";
    EXPECT_TRUE(entry.call(scene)) << entry.name << ": with memory back";
  }
}

}  // namespace boundary
