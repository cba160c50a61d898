// ServerExchange.h - one IPP request, or one file download, over a ServerConnection with
// the answer read by us: bounded in size, looked at between reads (so a trickle cannot
// hold it past its waits), and a failure named for what the server did.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>

#include "ServerConnection.h"

namespace host {

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

enum class ExchangeStatus {
  OK,              // the whole answer came, HTTP 200
  HttpStatus,      // the server answered another HTTP status (httpStatus)
  Unsent,          // the request could not be sent
  Stopped,         // the connection's wait ended (ServerConnection::stopReason)
  NotHttp,         // the answer was no HTTP
  NotIpp,          // the body was no IPP message
  ClosedMidReply,  // the connection ended inside the answer
  TooLarge,        // the answer was larger than allowed
};

struct ExchangeResult {
  ExchangeStatus status = ExchangeStatus::OK;
  int httpStatus = 0;        // any number that the server sent
  bool requestSent = false;  // the request went out whole (the server may have acted on it)
  // 'problem()' - What went wrong, for the user ("" for OK); limit names the size bound.
  std::string problem(const ServerConnection& connection, const std::string& limit = "") const;
};

// Most bytes of one IPP answer that is read (attribute for attribute they cost more).
inline constexpr size_t kMaxIppAnswerBytes = 1024 * 1024;

// 'ExchangeIpp()' - Send request to resource and read the answer, of at most maxBytes.
// The answer, or null with result saying why; an answer that came in part (a trickled
// Create-Job's job ID, say) goes to partial when given.
Ipp ExchangeIpp(ServerConnection& connection, Ipp request, const char* resource, ExchangeResult& result,
                size_t maxBytes = kMaxIppAnswerBytes, Ipp* partial = nullptr);

// 'ReadIppAnswer()' - The answer to a request whose body the caller has written (with
// cupsSendRequest and cupsWriteRequestData): as ExchangeIpp.
Ipp ReadIppAnswer(ServerConnection& connection, ExchangeResult& result, size_t maxBytes = kMaxIppAnswerBytes,
                  Ipp* partial = nullptr);

// 'FetchFile()' - GET resource into fd, at most maxBytes of it. The connection is not
// used again after a failure.
ExchangeResult FetchFile(ServerConnection& connection, const std::string& resource, int fd, size_t maxBytes);

}  // namespace host
