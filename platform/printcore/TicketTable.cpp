// TicketTable.cpp - the table of ticket handles and the test hooks that make tickets.
#include <PlatformTesting.h>

#include <map>
#include <memory>

#include "Ticket.h"
#include "corefoundation/Runtime.h"

namespace printcore {
namespace {

struct Table {
  std::map<PMTicketRef, std::unique_ptr<Ticket>> tickets;
  PMTicketRef next = 1;
};

Table& table() {
  static cf::Lasting<Table> instance;
  return instance.get();
}

}  // namespace

PMTicketRef ticketCreate() {
  // Tickets are reached by the allocation-failure hook like CF objects.
  if (!cf::allocationAllowed()) return 0;
  return cf::guarded(PMTicketRef{0}, [&]() -> PMTicketRef {
    auto ticket = std::make_unique<Ticket>();
    ticket->contents = cf::CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    if (!ticket->contents) return 0;
    Table& t = table();
    if (t.next <= 0) return 0;  // every positive handle has been used
    PMTicketRef handle = t.next++;
    t.tickets.emplace(handle, std::move(ticket));
    return handle;
  });
}

Ticket* ticketFind(PMTicketRef handle) {
  auto& tickets = table().tickets;
  auto found = tickets.find(handle);
  return found == tickets.end() ? nullptr : found->second.get();
}

void ticketDispose(PMTicketRef handle) {
  table().tickets.erase(handle);
}

CFIndex ticketCount() {
  return static_cast<CFIndex>(table().tickets.size());
}

}  // namespace printcore

// 'PTTicketCreate()' - A free-standing ticket, with an empty PPD dictionary if asked.
PMTicketRef PTTicketCreate(Boolean withPPDDict) {
  PMTicketRef handle = printcore::ticketCreate();
  if (handle && withPPDDict &&
      printcore::ticketSetPPDDict(*printcore::ticketFind(handle), nullptr) != noErr) {
    printcore::ticketDispose(handle);
    return 0;
  }
  return handle;
}

// 'PTTicketDispose()' - Dispose of a ticket; unknown handles are ignored.
void PTTicketDispose(PMTicketRef ticket) {
  printcore::ticketDispose(ticket);
}

// 'PTTicketRemovePPDDict()' - Take the PPD dictionary out of a ticket.
void PTTicketRemovePPDDict(PMTicketRef ticket) {
  if (printcore::Ticket* t = printcore::ticketFind(ticket))
    CFDictionaryRemoveValue(t->contents.get(), CFSTR(kPCPPDDictKey));
}

// 'PTGetLiveTicketCount()' - Tickets that exist now.
CFIndex PTGetLiveTicketCount(void) {
  return printcore::ticketCount();
}
