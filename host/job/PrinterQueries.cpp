// PrinterQueries.cpp - the three destination requests and what their answers hold.
#include "PrinterQueries.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>

#include "ServerExchange.h"

namespace host {
namespace {

// The printer attributes that a destination needs; "printer-defaults" is every
// "*-default" attribute.
const char* const kAttributes[] = {"printer-name", "device-uri", "printer-type", "printer-defaults"};

Ipp DestinationRequest(ipp_op_t operation) {
  Ipp request(ippNewRequest(operation));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  return request;
}

// 'TextOf()' - An attribute's first value as text ("" for none or another type).
std::string TextOf(ipp_attribute_t* attribute) {
  const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
  return text ? text : "";
}

// 'OptionValue()' - An attribute's values in lp's option syntax: one text as it stands,
// else the values joined by commas, texts with their spaces, quotes and backslashes
// escaped.
std::string OptionValue(ipp_attribute_t* attribute) {
  ipp_tag_t tag = ippGetValueTag(attribute);
  bool numeric =
      tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM || tag == IPP_TAG_BOOLEAN || tag == IPP_TAG_RANGE;
  int count = ippGetCount(attribute);
  if (count == 1 && !numeric) return TextOf(attribute);
  std::string value;
  for (int i = 0; i < count; ++i) {
    if (i > 0) value += ',';
    if (tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM) {
      value += std::to_string(ippGetInteger(attribute, i));
    } else if (tag == IPP_TAG_BOOLEAN) {
      value += ippGetBoolean(attribute, i) ? "true" : "false";
    } else if (tag == IPP_TAG_RANGE) {
      int upper = 0;
      int lower = ippGetRange(attribute, i, &upper);
      value += std::to_string(lower) + "-" + std::to_string(upper);
    } else if (const char* text = ippGetString(attribute, i, nullptr)) {
      for (; *text; ++text) {
        if (std::strchr(" \t\n\\'\"", *text)) value += '\\';
        value += *text;
      }
    }
  }
  return value;
}

// 'DefaultOption()' - The option that a "*-default" attribute stands for, as libcups
// makes one of it for lp ("" for none).
std::string DefaultOption(std::string_view name, ipp_tag_t tag) {
  if (name.starts_with("notify-") || name.starts_with("print-quality-") || name == "job-sheets-default")
    return "";
  if (tag != IPP_TAG_BOOLEAN && tag != IPP_TAG_ENUM && tag != IPP_TAG_INTEGER && tag != IPP_TAG_KEYWORD &&
      tag != IPP_TAG_NAME && tag != IPP_TAG_RANGE)
    return "";
  size_t at = name.find("-default");
  return at == std::string_view::npos || at == 0 ? "" : std::string(name.substr(0, at));
}

// 'AddFact()' - Note a printer attribute of the answer in facts.
void AddFact(ipp_attribute_t* attribute, PrinterFacts& facts) {
  std::string_view name = ippGetName(attribute) ? ippGetName(attribute) : "";
  ipp_tag_t tag = ippGetValueTag(attribute);
  if (name == "printer-name" && (tag == IPP_TAG_NAME || tag == IPP_TAG_NAMELANG)) {
    facts.name = TextOf(attribute);
  } else if (name == "device-uri" && tag == IPP_TAG_URI) {
    facts.deviceURI = TextOf(attribute);
  } else if (name == "printer-type" && tag == IPP_TAG_ENUM) {
    facts.isDefault = (ippGetInteger(attribute, 0) & CUPS_PRINTER_DEFAULT) != 0;
  } else if (std::string option = DefaultOption(name, tag); !option.empty()) {
    SetOption(facts.defaults, option, OptionValue(attribute));
  }
}

// 'ServerWords()' - The status-message of a refusal, else the status's name.
std::string ServerWords(ipp_t* answer) {
  std::string message = TextOf(ippFindAttribute(answer, "status-message", IPP_TAG_TEXT));
  return message.empty() ? ippErrorString(ippGetStatusCode(answer)) : message;
}

// 'Ask()' - Send request; the answer when the server answered as a server does (whatever
// its IPP status), else null with reason set.
Ipp Ask(ServerConnection& connection, Ipp request, std::string& reason) {
  ExchangeResult result;
  Ipp answer = ExchangeIpp(connection, std::move(request), "/", result);
  if (result.status != ExchangeStatus::OK) {
    reason = result.problem(connection);
    return nullptr;
  }
  return answer;
}

}  // namespace

QueryOutcome AskPrinter(ServerConnection& connection, const std::string& queue, PrinterFacts& facts,
                        std::string& reason) {
  Ipp request = DestinationRequest(queue.empty() ? IPP_OP_CUPS_GET_DEFAULT : IPP_OP_GET_PRINTER_ATTRIBUTES);
  if (!queue.empty()) {
    std::string uri = PrinterURI(queue);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  }
  Ipp answer = Ask(connection, std::move(request), reason);
  if (!answer) return QueryOutcome::Failed;
  // The status as a number: a server may send any, which the enum type cannot hold.
  if (int status = ippGetStatusCode(answer.get()); status > IPP_STATUS_OK_CONFLICTING) {
    reason = ServerWords(answer.get());
    return status == IPP_STATUS_ERROR_NOT_FOUND ? QueryOutcome::NotFound : QueryOutcome::Refused;
  }
  facts = PrinterFacts();
  for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute;
       attribute = ippNextAttribute(answer.get())) {
    if (ippGetGroupTag(attribute) == IPP_TAG_PRINTER) AddFact(attribute, facts);
  }
  // The default comes with its name; a named queue is the name asked when the server
  // does not spell it.
  if (facts.name.empty() && queue.empty()) {
    reason = "the server named no default destination";
    return QueryOutcome::NotFound;
  }
  if (facts.name.empty()) facts.name = queue;
  return QueryOutcome::Found;
}

bool AskPrinters(ServerConnection& connection, std::vector<PrinterFacts>& printers, std::string& reason,
                 int limit) {
  printers.clear();
  Ipp request = DestinationRequest(IPP_OP_CUPS_GET_PRINTERS);
  if (limit > 0) ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", limit);
  Ipp answer = Ask(connection, std::move(request), reason);
  if (!answer) return false;
  // No destination at all is answered as "not found".
  if (ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND) return true;
  if (ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING) {
    reason = ServerWords(answer.get());
    return false;
  }
  // One printer group after another, each ended by a separator or another group.
  PrinterFacts facts;
  auto finish = [&] {
    if (!facts.name.empty()) printers.push_back(facts);
    facts = PrinterFacts();
  };
  for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute;
       attribute = ippNextAttribute(answer.get())) {
    if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER || !ippGetName(attribute)) {
      finish();
      continue;
    }
    AddFact(attribute, facts);
  }
  finish();
  return true;
}

}  // namespace host
