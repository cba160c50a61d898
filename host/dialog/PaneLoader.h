// PaneLoader.h - finding and loading dialog-extension bundles as the printing system does.
//
// For each *.plugin folder: the bundle and its Info.plist, the factories that it
// registers for the dialog-extension type, the factory function (found by name by the
// plug-in mechanism), then QueryInterface for the dialog-extension interface.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PrintCore/PMPrintingDialogExtensions.h>
#include <cfref/CFRef.h>

#include <string>
#include <vector>

namespace host {

// One loaded pane plug-in: the bundle, the factory instance and the interface object.
// Releasing it (destructor) releases the interface, then the instance, then the bundle.
class LoadedPlugIn {
 public:
  LoadedPlugIn() = default;
  ~LoadedPlugIn();
  LoadedPlugIn(LoadedPlugIn&& other) noexcept;
  LoadedPlugIn& operator=(LoadedPlugIn&& other) noexcept;
  LoadedPlugIn(const LoadedPlugIn&) = delete;
  LoadedPlugIn& operator=(const LoadedPlugIn&) = delete;

  // The interface table (Prologue ... Terminate); null once released.
  const PlugInIntfVTable* table() const { return interface_ ? interface_->vtable : nullptr; }
  // The bundle's folder name, e.g. "JobRouting.plugin".
  const std::string& name() const { return name_; }
  // Release the interface object, the instance and the bundle now.
  void release();

 private:
  friend std::vector<LoadedPlugIn> LoadPlugIns(const std::string&, std::vector<std::string>&, std::string&);
  cf::CFRef<CFBundleRef> bundle_;
  IUnknownVTbl** instance_ = nullptr;
  PlugInIntf* interface_ = nullptr;
  std::string name_;
};

// 'LoadPlugIns()' - Load every dialog-extension pane from the *.plugin folders in dir,
// in name order. Bundles that cannot be loaded are skipped, each with a one-line
// reason in problems.
// A bundle identifier is loaded once, from the first folder in that order; the later
// copies are named in skippedCopies, one line ("" when there are none).
std::vector<LoadedPlugIn> LoadPlugIns(const std::string& dir, std::vector<std::string>& problems,
                                      std::string& skippedCopies);

}  // namespace host
