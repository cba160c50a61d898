// DocumentCopy.cpp - streaming the document with the UEL sequences left out.
#include "DocumentCopy.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "HeldTail.h"
#include "JobHeader.h"
#include "PageCounter.h"
#include "SetupCopies.h"
#include "UELRemover.h"

namespace kvfilter {
namespace {

// The copy's stages, in order: the ending held back, the UELs left out, pstops' copy
// count brought to one, the pages counted.
class CopyStages {
 public:
  // An absent optional is a skipped stage: an empty ending leaves tail_ unset, and a copy count of
  // 0 or 1 leaves copies_ unset.
  explicit CopyStages(const CopyPlan& plan) {
    if (!plan.ending.empty()) tail_.emplace(plan.ending);
    if (plan.setupCopies > 1) copies_.emplace(plan.setupCopies);
  }

  // 'copy()' - The copy of the next bytes (all of them at the end), valid until the next call.
  std::string_view copy(std::string_view bytes, bool end) {
    // next follows the bytes from stage to stage. If no stage rewrites them, the returned view
    // points into the caller's own buffer.
    std::string_view next = bytes;
    if (tail_) {
      tailOut_.clear();
      tail_->feed(bytes, tailOut_);
      // The ending is matched before UELs are taken out, since an ending that contains one would
      // no longer match afterwards.
      if (end) endingLeftOut_ = tail_->finish(tailOut_);
      next = tailOut_;
    }
    // Bytes without ESC, with no UEL beginning held, go out as they are.
    if (end || remover_.holding() || (!next.empty() && std::memchr(next.data(), kUEL[0], next.size()))) {
      // A UEL may be split over reads: after ESC %-123 the next piece, 45X, has no ESC, and
      // holding() is what sends it here. At the end, finish() must run even on empty input to
      // settle what is still held.
      removerOut_.clear();
      remover_.feed(next, removerOut_);
      if (end) remover_.finish(removerOut_);
      next = removerOut_;
    }
    if (copies_ && !copies_->done()) {
      copiesOut_.clear();
      copies_->feed(next, copiesOut_);
      if (end) copies_->finish(copiesOut_);
      next = copiesOut_;
    }
    // Counting comes last, so the pages are those of the bytes handed out, not of the input.
    counter_.feed(next);
    return next;
  }

  void result(CopyResult& result) const {
    result.removedUELs = remover_.removed();
    result.pages = counter_.pages();
    result.endingLeftOut = endingLeftOut_;
    result.copiesToOne = copies_ && copies_->rewritten();
  }

 private:
  std::optional<HeldTail> tail_;
  std::optional<SetupCopies> copies_;
  UELRemover remover_;
  PageCounter counter_;
  // One buffer per stage, because a stage may be reading the previous one's output while it fills
  // its own.
  std::string tailOut_, removerOut_, copiesOut_;
  bool endingLeftOut_ = false;
};

}  // namespace

bool WriteAll(int fd, std::string_view data, std::string& error) {
  while (!data.empty()) {
    ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = std::string("cannot write the job: ") + std::strerror(errno);
      return false;
    }
    // After a short write, the loop goes on with the rest.
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool ReadSome(int fd, std::string& data, size_t& got, std::string& error) {
  const size_t before = data.size();
  data.resize(before + kCopyBufferBytes);
  for (;;) {
    ssize_t n = read(fd, data.data() + before, kCopyBufferBytes);
    if (n < 0 && errno == EINTR) continue;
    // Trims the space added for the read to what arrived: 100 bytes plus a read of 50 leaves 150,
    // and a failed read leaves the 100.
    data.resize(before + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0) {
      error = std::string("cannot read the document: ") + std::strerror(errno);
      return false;
    }
    got = static_cast<size_t>(n);
    return true;
  }
}

bool CopyDocument(int inFd, int outFd, const CopyPlan& plan, CopyResult& result, std::string& error) {
  // aligned_alloc wants a size that is a multiple of the alignment (here 32 x 4096), so change the
  // two constants together.
  std::unique_ptr<char, decltype(&std::free)> buffer(
      static_cast<char*>(std::aligned_alloc(kCopyBufferAlignment, kCopyBufferBytes)), &std::free);
  if (!buffer) {
    error = "cannot copy the document: out of memory";
    return false;
  }
  CopyStages stages(plan);
  result = CopyResult{};
  // The lead takes the same path as the reads, so a sequence begun in it and finished in the first
  // read is still found.
  bool ok = WriteAll(outFd, stages.copy(plan.lead, false), error);
  while (ok) {
    ssize_t got = read(inFd, buffer.get(), kCopyBufferBytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read the document: ") + std::strerror(errno);
      ok = false;
      break;
    }
    ok = WriteAll(outFd, stages.copy(std::string_view(buffer.get(), static_cast<size_t>(got)), got == 0),
                  error);
    // Tested after the write, because the empty read at the end is what makes the stages release
    // held bytes.
    if (got == 0) break;
  }
  // Filled in after a failure too; RunFilterJob reports these counts either way.
  stages.result(result);
  return ok;
}

bool CopyDocument(int inFd, int outFd, size_t& removedUELs, std::string& error, size_t* pages) {
  CopyResult result;
  bool ok = CopyDocument(inFd, outFd, CopyPlan{}, result, error);
  removedUELs = result.removedUELs;
  if (pages) *pages = result.pages;
  return ok;
}

}  // namespace kvfilter
