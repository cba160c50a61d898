// PortalLink.h - the records that the print portal backend and the window program it
// starts send each other over a SOCK_SEQPACKET socket: a kind and "name<TAB>value"
// lines, with at most one descriptor passed beside a record. One record is one packet,
// so a record arrives whole or not at all.
//   window -> portal  "prepared"  the settings the application lays its pages out by
//   portal -> window  "document"  the application's rendered document, as a descriptor
//   window -> portal  "printed"   the job went through (job, destination)
//   window -> portal  "failed"    nothing was sent (message)
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

struct PortalRecord {
  std::string kind;
  std::vector<std::pair<std::string, std::string>> fields;
  int fd = -1;  // a descriptor that came with the record: the receiver owns it

  // 'find()' - The value of the first field called name, or null.
  const std::string* find(std::string_view name) const;
  void add(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
};

// The largest record either side sends or takes.
inline constexpr size_t kMaxPortalRecordBytes = 64 * 1024;

// 'SendPortalRecord()' - Send the record (and its fd, when >= 0); false with a reason.
bool SendPortalRecord(int socket, const PortalRecord& record, std::string& error);

// 'ReceivePortalRecord()' - One record: 1, or 0 when the peer has closed its end, or -1
// with a reason (a record that is too long or malformed is an error, and its
// descriptor is closed).
int ReceivePortalRecord(int socket, PortalRecord& record, std::string& error);

// 'EncodePortalRecord()' / 'DecodePortalRecord()' - The packet's text. Bytes below
// 0x20 and '%' in names and values are written as %XX.
std::string EncodePortalRecord(const PortalRecord& record);
bool DecodePortalRecord(std::string_view packet, PortalRecord& record);

}  // namespace host
