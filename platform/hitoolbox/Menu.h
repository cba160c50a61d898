// Menu.h - private: a reference-counted menu of text items.
#pragma once

#include <Carbon/Menus.h>
#include <cfref/CFRef.h>

#include <vector>

#include "ToolboxObject.h"

namespace platform::toolbox {

class Menu final : public ToolboxObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Menu;
  explicit Menu(MenuID id) : ToolboxObject(kKind), id_(id) {}

  MenuID id() const { return id_; }
  void retain() { ++refCount_; }
  // Gives up one reference; the last one frees the menu.
  void release() {
    if (--refCount_ == 0) delete this;
  }

  struct Item {
    cf::CFRef<CFStringRef> text;
    bool enabled;
    MenuCommand command;
  };
  std::vector<Item> items;
  bool enabled = true;

 private:
  MenuID id_;
  CFIndex refCount_ = 1;
};

inline Menu* findMenu(MenuRef ref) {
  return lookup<Menu>(ref);
}

}  // namespace platform::toolbox
