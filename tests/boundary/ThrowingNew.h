// ThrowingNew.h - this program's operator new throws std::bad_alloc at the nth call once
// armed. The platform library's allocations come here too (the program's operator new is
// the process's), while the platform's own failure hook (PTFailAllocationAfter) reaches
// only CF allocations; so this reaches what that hook cannot: every std container and
// string of the platform that grows.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>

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

}  // namespace boundary
