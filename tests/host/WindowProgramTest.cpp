// WindowProgramTest.cpp - only printdialog --gui loads GTK: printdialog itself is linked
// without it and runs the window host (libexec/printdialog-gtk) for --gui.
#include <gtest/gtest.h>

#include <sstream>

#include "ProgramRunner.h"

namespace {

// The libraries that program names with DT_NEEDED, as readelf -d lists them.
std::vector<std::string> NeededLibraries(const std::string& program) {
  ProgramResult r = RunProgram({"readelf", "-d", "-W", program});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  std::vector<std::string> needed;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    size_t open = line.find("(NEEDED)");
    if (open == std::string::npos) continue;
    size_t start = line.find('[', open), end = line.find(']', open);
    if (start != std::string::npos && end != std::string::npos)
      needed.push_back(line.substr(start + 1, end - start - 1));
  }
  return needed;
}

bool NeedsGtk(const std::string& program) {
  for (const std::string& library : NeededLibraries(program))
    if (library.rfind("libgtk", 0) == 0 || library.rfind("libgdk", 0) == 0) return true;
  return false;
}

TEST(WindowProgram, OnlyTheWindowHostLinksGtk) {
  ASSERT_FALSE(NeededLibraries(PRINTDIALOG_PATH).empty()) << "readelf found no NEEDED entries";
  EXPECT_FALSE(NeedsGtk(PRINTDIALOG_PATH)) << "terminal and script runs would load GTK";
#ifdef PRINTDIALOG_GTK_PATH
  // The same check sees GTK where it is linked.
  EXPECT_TRUE(NeedsGtk(PRINTDIALOG_GTK_PATH));
#endif
}

// Poppler (and the libraries it brings: NSS, lcms, OpenJPEG) is loaded when a preview is
// asked for, not before every first frame.
TEST(WindowProgram, TheWindowHostLoadsPopplerOnlyForAPreview) {
#ifndef PRINTDIALOG_GTK_PATH
  GTEST_SKIP() << "the window host is not built";
#else
  for (const std::string& library : NeededLibraries(PRINTDIALOG_GTK_PATH))
    EXPECT_EQ(library.find("poppler"), std::string::npos) << library;
#endif
}

TEST(WindowProgram, GuiIsHandedToTheWindowHost) {
  // Without a display the window host refuses; without GTK at build time printdialog does.
  ProgramResult r = RunPrintDialog({"--gui", "--sample"}, "", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.exitStatus, 2) << r.err;
#ifdef PRINTDIALOG_GTK_PATH
  EXPECT_NE(r.err.find("cannot open the display"), std::string::npos) << r.err;
#else
  EXPECT_NE(r.err.find("built without GTK 4"), std::string::npos) << r.err;
#endif
}

}  // namespace
