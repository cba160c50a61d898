// CreatedJob.h - a job that the server made for a submission that did not finish: found
// and cancelled over a fresh connection, so that nothing prints later.
#pragma once

#include <ctime>
#include <string>

namespace host {

enum class JobSearch {
  Found,    // one job fits (jobID)
  None,     // the server holds no job that fits
  Unknown,  // the server did not answer, or several jobs fit
};

// 'FindCreatedJob()' - The user's unfinished job on queue named title that the server
// made at or after askedAt (this computer's clock; the server's Date tells its own),
// asked with Get-Jobs over a fresh connection that ends within a few seconds.
JobSearch FindCreatedJob(const std::string& queue, const std::string& title, std::time_t askedAt, int& jobID);

// 'CancelCreatedJob()' - Cancel-Job over a fresh connection (the old one may be stuck in
// a request); true when the server confirmed it.
bool CancelCreatedJob(const std::string& queue, int jobID);

}  // namespace host
