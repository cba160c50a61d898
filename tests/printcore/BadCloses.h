// BadCloses.h - counts close() calls that name no open descriptor (EBADF) while a test
// looks: a descriptor closed twice shows up as one. Another thread may have been given
// that number in between, so a second close can close someone else's file.
#pragma once

namespace printcoretest {

// 'BadClosesSoFar()' - The number of close() calls in this process that failed with EBADF.
long BadClosesSoFar();

}  // namespace printcoretest
