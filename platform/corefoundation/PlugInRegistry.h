// PlugInRegistry.h - private: the factories and types that bundles declare in their
// Info.plist (CFPlugInFactories, CFPlugInTypes), and live instances per factory.
#pragma once

namespace cf {
class Bundle;
}

namespace cf::plugins {

// Offer the factories and types of bundle's Info.plist; entries that are not UUID
// texts and function names are skipped.
void registerBundle(Bundle* bundle);
// Withdraw them (the bundle is going away).
void unregisterBundle(const Bundle* bundle);
// Whether a factory of bundle has live instances.
bool hasLiveInstances(const Bundle* bundle);

}  // namespace cf::plugins
