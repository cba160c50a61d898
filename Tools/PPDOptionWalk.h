// PPDOptionWalk.h - for a caller that asks the toolkit about many options of one PPD.
//
// Each of GetUIListFromPPD, CreateControlFromContext and IsPPDChoiceConflicted looks up
// the constraints that name its option. Alone, a call reads the PPD's whole option list
// and constraint table for that; a pane asking about every option would read them once
// per option. While a walk on the PPD lives, those calls find the constraints in an
// index made once, at the first call that needs it. Like the toolbox, walks belong to
// the one thread that runs the dialog.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

namespace tools {

class PPDConstraintIndex;

class PPDOptionWalk {
 public:
  // While the walk lives, ppd must stay open and its options and constraints as they
  // are (its marks may change). Walks on one PPD share an index; they may end in any
  // order.
  explicit PPDOptionWalk(ppd_file_t* ppd) noexcept;
  ~PPDOptionWalk();
  PPDOptionWalk(const PPDOptionWalk&) = delete;
  PPDOptionWalk& operator=(const PPDOptionWalk&) = delete;

  // 'IndexFor()' - The index of ppd from the innermost walk on it, made
  // now when needed; null without such a walk or when memory runs out.
  static const PPDConstraintIndex* IndexFor(ppd_file_t* ppd) noexcept;

 private:
  ppd_file_t* ppd_;
  PPDConstraintIndex* index_ = nullptr;
  bool indexFailed_ = false;
  PPDOptionWalk* outer_;
};

}  // namespace tools
