// JobPasswordSupport.h - whether a CUPS queue can take a job password.
#pragma once

#include <string>

#include "ServerConnection.h"

namespace host {

// 'QueueJobPasswordLength()' - The queue's job-password-supported (the longest password it
// takes; 0 when the queue does not advertise it), or -1 with a one-line reason when the
// server cannot be asked (its waits bounded by waits).
int QueueJobPasswordLength(const std::string& queue, const SubmitWaits& waits, std::string& error);

}  // namespace host
