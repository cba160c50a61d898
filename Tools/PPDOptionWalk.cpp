// PPDOptionWalk.cpp - the walks alive on this thread, innermost first.
#include "PPDOptionWalk.h"

#include <new>

#include "PPDConstraintIndex.h"

namespace tools {
namespace {

thread_local PPDOptionWalk* innermost = nullptr;

}  // namespace

PPDOptionWalk::PPDOptionWalk(ppd_file_t* ppd) noexcept : ppd_(ppd), outer_(innermost) {
  innermost = this;
}

PPDOptionWalk::~PPDOptionWalk() {
  innermost = outer_;
  delete index_;
}

const PPDConstraintIndex* PPDOptionWalk::IndexFor(ppd_file_t* ppd) noexcept {
  // A walk nested in another on the same PPD shares the outer one's index.
  PPDOptionWalk* found = nullptr;
  for (PPDOptionWalk* walk = innermost; ppd && walk; walk = walk->outer_) {
    if (walk->ppd_ != ppd) continue;
    if (walk->index_) return walk->index_;
    if (!found) found = walk;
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
