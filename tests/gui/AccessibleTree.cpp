// AccessibleTree.cpp - walking an application's tree with libatspi.
#include "AccessibleTree.h"

#ifdef TEST_HAVE_ATSPI

#include <atspi/atspi.h>
#include <poll.h>

#include <cstdlib>

namespace {

// Takes over text and releases it with g_free once it is copied. A null becomes an empty string,
// since a std::string cannot be built from a null pointer.
std::string Take(gchar* text) {
  std::string value = text ? text : "";
  g_free(text);
  return value;
}

// Goes depth first, so a parent's line comes before those of its children. The depth limit bounds
// the recursion. The node stays the caller's to release.
void Walk(AtspiAccessible* node, int depth, std::vector<std::string>& lines) {
  if (!node || depth > 40) return;
  std::string line = Take(atspi_accessible_get_role_name(node, nullptr)) + " | " +
                     Take(atspi_accessible_get_name(node, nullptr)) + " | " +
                     Take(atspi_accessible_get_description(node, nullptr)) + " | ";
  // Only nodes with a text interface fill the last column; for the others the line ends after the
  // third separator.
  if (AtspiText* text = atspi_accessible_get_text_iface(node)) {
    gint count = atspi_text_get_character_count(text, nullptr);
    line += Take(atspi_text_get_text(text, 0, count, nullptr));
    g_object_unref(text);
  }
  lines.push_back(line);
  gint children = atspi_accessible_get_child_count(node, nullptr);
  for (gint i = 0; i < children; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
    Walk(child, depth + 1, lines);
    if (child) g_object_unref(child);
  }
}

// The first match ends the loop and its reference passes to the caller, who must release it; each
// application that does not match is released here.
AtspiAccessible* FindApplication(const std::string& appName) {
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* found = nullptr;
  gint count = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
  for (gint i = 0; i < count && !found; ++i) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (app && Take(atspi_accessible_get_name(app, nullptr)) == appName)
      found = app;
    else if (app)
      g_object_unref(app);
  }
  if (desktop) g_object_unref(desktop);
  return found;
}

}  // namespace

std::vector<std::string> AccessibleTexts(const std::string& busAddress, const std::string& appName,
                                         std::string& error) {
  std::vector<std::string> lines;
  // Set before atspi_init(), because libatspi reaches the accessibility bus through the session
  // bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
  // A result of 1 means that libatspi was already initialised, which is no failure.
  if (atspi_init() > 1) {
    error = "AT-SPI could not start";
    return lines;
  }
  AtspiAccessible* app = nullptr;
  // With no descriptors poll() is a plain sleep: 300 tries of 50 ms make 15 s, plus the time the
  // lookups take.
  for (int i = 0; i < 300 && !(app = FindApplication(appName)); ++i) poll(nullptr, 0, 50);
  if (!app) {
    error = appName + " did not register with AT-SPI";
  } else {
    Walk(app, 0, lines);
    g_object_unref(app);
  }
  atspi_exit();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  return lines;
}

#else

std::vector<std::string> AccessibleTexts(const std::string&, const std::string&, std::string& error) {
  error = "the tests were built without libatspi2.0-dev";
  return {};
}

#endif
