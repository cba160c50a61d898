// SealedPIN.cpp - open the job's sealed PIN with the print server's key, failing closed.
#include "SealedPIN.h"

#include <PPDSealLine.h>
#include <RoutingChoices.h>
#include <SealBox.h>
#include <SealKeyFile.h>
#include <cups/cups.h>

#include <cstdio>

// libcups marks its PPD API deprecated; the seal key is one PPD attribute.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace kvfilter {
namespace {

// Joined on after the reason, so it starts with a semicolon; advice that follows brings its own
// leading space.
constexpr const char* kNotPrinted = "; the job was not printed.";

}  // namespace

std::string SealKeyOfPPD(ppd_file_t* ppd) {
  ppd_attr_t* attr = ppd ? ppdFindAttr(ppd, kvseal::kSealKeyKeyword, nullptr) : nullptr;
  // Both pointers are tested because a std::string cannot be built from a null one.
  return attr && attr->value ? attr->value : "";
}

// The checks go from the queue to the box: the PPD's key text, the key file, the match of the two,
// then the box itself. Each failure sets its own message, wipes routing.pin and returns false.
// True means that routing.pin now holds the opened PIN, or that there was nothing to open and
// routing is unchanged.
bool OpenSealedPIN(const std::string& sealKey, const std::string& keyPath, JobRouting& routing,
                   std::string& message) {
  if (sealKey.empty() || !routing::IsConfidential(routing.printTo)) return true;
  // No job password at all is the PIN rule's failure, told as today.
  if (routing.pin.empty()) return true;
  kvseal::Key queueKey{};
  if (!kvseal::KeyFromText(sealKey, queueKey)) {
    message = std::string("ERROR: The queue's seal key (*KVSealKey in its PPD) is not a key") + kNotPrinted +
              " The administrator runs korvane-seal-key --queue with the queue's name.";
    kvseal::WipeText(routing.pin);
    return false;
  }
  kvseal::KeyPair pair;
  std::string error;
  kvseal::KeyFileStatus status = kvseal::ReadSealKeyFile(keyPath, pair, error);
  if (status != kvseal::KeyFileStatus::Read) {
    // A key that others could read has to be replaced, not just set up, so that status gets its
    // own advice.
    message = "ERROR: The sealed PIN cannot be opened: " + error + kNotPrinted +
              (status == kvseal::KeyFileStatus::OpenToOthers
                   ? " The key may be known: the administrator makes a new one with korvane-seal-key "
                     "--replace and adds it to the queues."
                   : " The administrator runs korvane-seal-key.");
    kvseal::WipeText(routing.pin);
    return false;
  }
  // Compared before the box is tried, so that a queue carrying another key is told apart from a
  // damaged box: the administrator can put the queue right, and the DoesNotOpen message would not
  // say so.
  if (pair.publicKey != queueKey) {
    message =
        std::string("ERROR: The queue's seal key (*KVSealKey in its PPD) is not the print server's key") +
        kNotPrinted + " The administrator runs korvane-seal-key --queue with the queue's name.";
    kvseal::WipeText(routing.pin);
    return false;
  }
  std::string pin;
  switch (kvseal::OpenSealedText(routing.pin, pair, pin)) {
    case kvseal::OpenStatus::Opened:
      // The order matters: the box is wiped before its string is reused, and the local PIN only
      // after it has been copied into routing.
      kvseal::WipeText(routing.pin);
      routing.pin = pin;
      kvseal::WipeText(pin);
      return true;
    case kvseal::OpenStatus::NotABox:
      message = std::string(
                    "ERROR: The job's PIN is not sealed for the print server (it came in clear, or the "
                    "box was cut short), and this queue takes only sealed PINs") +
                kNotPrinted + " Print from the dialog, which seals it.";
      break;
    case kvseal::OpenStatus::DoesNotOpen:
      message = std::string(
                    "ERROR: The job's sealed PIN does not open with the print server's key (sealed for "
                    "another key, or cut or changed on the way)") +
                kNotPrinted;
      break;
  }
  kvseal::WipeText(routing.pin);
  return false;
}

bool OpenQueueSealedPIN(const char* ppdPath, const char* serverRoot, JobRouting& routing,
                        std::FILE* messages) {
  if (!routing::IsConfidential(routing.printTo) || !ppdPath || !*ppdPath) return true;
  ppd_file_t* ppd = ppdOpenFile(ppdPath);
  // The key text is copied into a std::string here, so it outlives the ppdClose() that follows.
  std::string sealKey = SealKeyOfPPD(ppd);
  ppdClose(ppd);
  std::string root = serverRoot && *serverRoot ? serverRoot : KVFILTER_DEFAULT_SERVERROOT;
  std::string message;
  if (OpenSealedPIN(sealKey, kvseal::SealKeyPath(root), routing, message)) return true;
  std::fprintf(messages, "%s\n", message.c_str());
  return false;
}

}  // namespace kvfilter
