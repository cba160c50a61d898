// EventLog.h - the window's events for tests and tools, one JSON object a line.
#pragma once

#include <string>

#include "Json.h"

namespace host {

// Writes to the file named by --event-log (mode 0600), a line at a time and unbuffered,
// so that a reader sees each event as it happens. Without a file, writes nothing.
// Texts of password fields are written masked, as the platform gives them.
class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // 'open()' - Start the log at path; false with a one-line reason.
  bool open(const std::string& path, std::string& error);
  bool enabled() const { return fd_ >= 0; }
  void write(const JsonObject& event) { writeLine(event.str()); }
  // 'writeLine()' - One event already encoded as a JSON object.
  void writeLine(const std::string& json);

 private:
  int fd_ = -1;
};

}  // namespace host
