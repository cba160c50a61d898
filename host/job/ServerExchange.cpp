// ServerExchange.cpp - HTTP and IPP answers read piece by piece, between looks at the
// connection's waits.
#include "ServerExchange.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

// 'AsCode()' - An HTTP status as a number: a server may send any number, which the enum
// type cannot hold, so it is never read as one.
int AsCode(http_status_t status) {
  int code;
  std::memcpy(&code, &status, sizeof code);
  return code;
}

// 'AwaitStatus()' - The answer's HTTP status, once its head has come.
int AwaitStatus(ServerConnection& connection) {
  int status;
  do {
    status = AsCode(httpUpdate(connection.get()));
  } while (status == HTTP_STATUS_CONTINUE && connection.keepWaiting());
  return status;
}

// 'BodyEnded()' - Whether the answer's body came to its end (rather than the connection).
bool BodyEnded(http_t* http, size_t received) {
  off_t length = httpGetLength2(http);
  if (!httpIsChunked(http) && length >= 0) return static_cast<off_t>(received) >= length;
  return httpGetState(http) == HTTP_STATE_WAITING;
}

// 'StatusFailure()' - What a non-200 status (or none) says.
ExchangeResult StatusFailure(ServerConnection& connection, int status) {
  ExchangeResult result;
  if (connection.stopped()) {
    result.status = ExchangeStatus::Stopped;
  } else if (status == HTTP_STATUS_ERROR) {
    // No HTTP status line came: the server closed at once, or sent something else.
    int error = httpError(connection.get());
    result.status =
        error == EPIPE || error == ECONNRESET ? ExchangeStatus::ClosedMidReply : ExchangeStatus::NotHttp;
  } else {
    httpFlush(connection.get());
    result.status = ExchangeStatus::HttpStatus;
    result.httpStatus = status;
  }
  return result;
}

struct CappedReader {
  ServerConnection& connection;
  size_t maxBytes;
  size_t received = 0;  // bytes read from the connection
  bool tooLarge = false;
  bool ended = false;  // the body (or the connection) ended before all that was asked for
  // What was read and not yet asked for: ippReadIO asks for each field apart, and a read
  // from the connection per field would be a wait and a system call per field.
  std::vector<char> pending = std::vector<char>(16384);
  size_t next = 0, end = 0;
};

// 'ReadCapped()' - ippReadIO's source: the body, at most maxBytes, looked at between
// reads. Like libcups's own source it gives all the bytes asked for (ippReadIO asks for
// each field whole), fewer only at the end of the body.
ssize_t ReadCapped(void* context, ipp_uchar_t* buffer, size_t bytes) {
  auto* reader = static_cast<CappedReader*>(context);
  size_t got = 0;
  while (got < bytes) {
    if (reader->next < reader->end) {
      size_t n = std::min(bytes - got, reader->end - reader->next);
      std::memcpy(buffer + got, reader->pending.data() + reader->next, n);
      reader->next += n;
      got += n;
      continue;
    }
    if (!reader->connection.keepWaiting()) return -1;
    if (reader->received >= reader->maxBytes) {
      reader->tooLarge = true;
      return -1;
    }
    ssize_t n = httpRead2(reader->connection.get(), reader->pending.data(),
                          std::min(reader->pending.size(), reader->maxBytes - reader->received));
    if (n <= 0) {
      reader->ended = true;
      if (n < 0) return -1;
      break;
    }
    reader->received += static_cast<size_t>(n);
    reader->next = 0;
    reader->end = static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

std::string ExchangeResult::problem(const ServerConnection& connection, const std::string& limit) const {
  switch (status) {
    case ExchangeStatus::OK:
      return "";
    case ExchangeStatus::HttpStatus:
      return "the print server at " + ServerName() + " answered HTTP " + std::to_string(httpStatus) + " (" +
             (httpStatus >= 100 && httpStatus < 600 ? ::httpStatus(static_cast<http_status_t>(httpStatus))
                                                    : "?") +
             ")";
    case ExchangeStatus::Unsent:
      return Describe(Failure::ServerStopped, {ServerName()});
    case ExchangeStatus::Stopped:
      return connection.stopReason();
    case ExchangeStatus::NotHttp:
      return Describe(Failure::ServerNotHttp, {ServerName()});
    case ExchangeStatus::NotIpp:
      return Describe(Failure::ServerNotIpp, {ServerName()});
    case ExchangeStatus::ClosedMidReply:
      return Describe(Failure::ServerClosedMidReply, {ServerName()});
    case ExchangeStatus::TooLarge:
      return Describe(Failure::ReplyTooLarge, {ServerName(), limit.empty() ? "1 MiB" : limit});
  }
  return "";
}

Ipp ReadIppAnswer(ServerConnection& connection, ExchangeResult& result, size_t maxBytes, Ipp* partial) {
  http_t* http = connection.get();
  result = ExchangeResult();
  // A request of unknown length ends with its last, empty chunk.
  if (httpIsChunked(http) && httpWrite2(http, "", 0) < 0) {
    result.status = connection.stopped() ? ExchangeStatus::Stopped : ExchangeStatus::Unsent;
    return nullptr;
  }
  int status = AwaitStatus(connection);
  if (status != HTTP_STATUS_OK || connection.stopped()) {
    result = StatusFailure(connection, status);
    return nullptr;
  }
  Ipp answer(ippNew());
  CappedReader reader{connection, maxBytes};
  ipp_state_t state;
  do {
    state = ippReadIO(&reader, ReadCapped, 1, nullptr, answer.get());
  } while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
  if (state == IPP_STATE_DATA && !connection.stopped()) return answer;
  if (connection.stopped())
    result.status = ExchangeStatus::Stopped;
  else if (reader.tooLarge)
    result.status = ExchangeStatus::TooLarge;
  else if (!reader.ended || BodyEnded(http, reader.received))
    result.status = ExchangeStatus::NotIpp;  // bytes came, but no IPP message
  else
    result.status = ExchangeStatus::ClosedMidReply;
  if (partial) *partial = std::move(answer);
  return nullptr;
}

Ipp ExchangeIpp(ServerConnection& connection, Ipp request, const char* resource, ExchangeResult& result,
                size_t maxBytes, Ipp* partial) {
  result = ExchangeResult();
  if (!connection.get() || !request) {
    result.status = ExchangeStatus::Unsent;
    return nullptr;
  }
  // As cupsDoRequest: once more after the server asked for authentication.
  for (int attempt = 0; attempt < 2; ++attempt) {
    size_t length = ippLength(request.get());
    if (cupsSendRequest(connection.get(), request.get(), resource, length) != HTTP_STATUS_CONTINUE ||
        connection.stopped()) {
      int status = AsCode(httpGetStatus(connection.get()));
      if (!connection.stopped() && status == HTTP_STATUS_UNAUTHORIZED && attempt == 0 &&
          cupsDoAuthentication(connection.get(), "POST", resource) == 0)
        continue;
      result.status = connection.stopped() ? ExchangeStatus::Stopped : ExchangeStatus::Unsent;
      if (!connection.stopped() && status >= HTTP_STATUS_BAD_REQUEST) {
        result.status = ExchangeStatus::HttpStatus;
        result.httpStatus = status;
      }
      return nullptr;
    }
    connection.progressed();  // cupsSendRequest wrote the head and the request whole
    Ipp answer = ReadIppAnswer(connection, result, maxBytes, partial);
    result.requestSent = true;
    if (result.status == ExchangeStatus::HttpStatus && result.httpStatus == HTTP_STATUS_UNAUTHORIZED &&
        attempt == 0 && cupsDoAuthentication(connection.get(), "POST", resource) == 0)
      continue;
    return answer;
  }
  return nullptr;
}

ExchangeResult FetchFile(ServerConnection& connection, const std::string& resource, int fd, size_t maxBytes) {
  ExchangeResult result;
  http_t* http = connection.get();
  if (!http) {
    result.status = ExchangeStatus::Unsent;
    return result;
  }
  int status = HTTP_STATUS_ERROR;
  for (int attempt = 0; attempt < 2; ++attempt) {
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_AUTHORIZATION, httpGetAuthString(http));
    if (httpGet(http, resource.c_str()) != 0) {
      result.status = connection.stopped() ? ExchangeStatus::Stopped : ExchangeStatus::Unsent;
      return result;
    }
    do {
      status = AsCode(httpUpdate(http));
    } while (status == HTTP_STATUS_CONTINUE && connection.keepWaiting());
    if (status == HTTP_STATUS_UNAUTHORIZED && attempt == 0 && !connection.stopped()) {
      httpFlush(http);
      if (cupsDoAuthentication(http, "GET", resource.c_str()) == 0) continue;
    }
    break;
  }
  if (status != HTTP_STATUS_OK || connection.stopped()) return StatusFailure(connection, status);

  char buffer[64 * 1024];
  size_t received = 0;
  for (;;) {
    if (!connection.keepWaiting()) {
      result.status = ExchangeStatus::Stopped;
      return result;
    }
    ssize_t n = httpRead2(http, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      result.status = connection.stopped() ? ExchangeStatus::Stopped : ExchangeStatus::ClosedMidReply;
      return result;
    }
    received += static_cast<size_t>(n);
    if (received > maxBytes) {
      result.status = ExchangeStatus::TooLarge;
      return result;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t wrote = write(fd, buffer + done, static_cast<size_t>(n - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        result.status = ExchangeStatus::Unsent;
        return result;
      }
      done += wrote;
    }
  }
  if (connection.stopped())
    result.status = ExchangeStatus::Stopped;
  else if (!BodyEnded(http, received))
    result.status = ExchangeStatus::ClosedMidReply;
  return result;
}

}  // namespace host
