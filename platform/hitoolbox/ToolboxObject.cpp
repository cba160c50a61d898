// ToolboxObject.cpp - the registry of live toolbox objects.
#include "ToolboxObject.h"

#include <PlatformTesting.h>

#include <unordered_map>

namespace platform::toolbox {
namespace {

std::unordered_map<const void*, ToolboxObject*>& registry() {
  static cf::Lasting<std::unordered_map<const void*, ToolboxObject*>> objects;
  return objects.get();
}

}  // namespace

ToolboxObject::ToolboxObject(ObjectKind kind) : kind_(kind) {
  registry().emplace(this, this);
}

ToolboxObject::~ToolboxObject() {
  retire();
}

void ToolboxObject::retire() {
  if (registered_) registry().erase(this);
  registered_ = false;
}

ToolboxObject* findObject(const void* handle, ObjectKind kind) {
  if (!handle) return nullptr;
  auto found = registry().find(handle);
  if (found == registry().end() || found->second->objectKind() != kind) return nullptr;
  return found->second;
}

CFIndex liveObjectCount() {
  return static_cast<CFIndex>(registry().size());
}

}  // namespace platform::toolbox

// 'PTGetLiveToolboxObjectCount()' - Windows, controls, menus, events, handler routines,
// installed handlers and alerts alive now.
CFIndex PTGetLiveToolboxObjectCount(void) {
  return platform::toolbox::liveObjectCount();
}
