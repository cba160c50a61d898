// PPDOptionWalk.cpp - the walks alive, innermost first.
#include "PPDOptionWalk.h"

#include <new>

#include "PPDConstraintIndex.h"

namespace tools {
namespace {

// The toolbox and its panes run on one thread (a thread-local would tie the bundles to
// the dynamic loader).
PPDOptionWalk* innermost = nullptr;

}  // namespace

PPDOptionWalk::PPDOptionWalk(ppd_file_t* ppd) noexcept : ppd_(ppd), outer_(innermost) {
  innermost = this;
}

PPDOptionWalk::~PPDOptionWalk() {
  // A walk kept by a pane may end before walks made after it.
  for (PPDOptionWalk** link = &innermost; *link; link = &(*link)->outer_) {
    if (*link == this) {
      *link = outer_;
      break;
    }
  }
  delete index_;
}

const PPDConstraintIndex* PPDOptionWalk::IndexFor(ppd_file_t* ppd) noexcept {
  // Walks on the same PPD share one index, kept by the outermost (the longest-lived).
  PPDOptionWalk* found = nullptr;
  for (PPDOptionWalk* walk = innermost; ppd && walk; walk = walk->outer_) {
    if (walk->ppd_ != ppd) continue;
    if (walk->index_) return walk->index_;
    found = walk;
  }
  if (!found || found->indexFailed_) return nullptr;
  try {
    found->index_ = new PPDConstraintIndex(ppd);
  } catch (const std::bad_alloc&) {
    found->indexFailed_ = true;  // the calls read the PPD themselves
  }
  return found->index_;
}

}  // namespace tools
