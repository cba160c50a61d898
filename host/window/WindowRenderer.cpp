// WindowRenderer.cpp - GTK draws with OpenGL by default. Without a GPU, Mesa runs OpenGL
// on the CPU (llvmpipe), compiling a shader for every kind of thing the theme draws at
// each start: the dialog's first frame then costs several times the window itself.
// GTK's cairo renderer draws the same widgets directly with the CPU, which is what a
// machine without a GPU does best.
#include "WindowRenderer.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace host {
namespace {

// True when /dev/dri holds a render node (renderD*) that this process may open.
bool HasRenderNode() {
  DIR* folder = opendir("/dev/dri");
  if (!folder) return false;
  bool found = false;
  while (dirent* entry = readdir(folder)) {
    if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
    std::string path = std::string("/dev/dri/") + entry->d_name;
    if (access(path.c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  closedir(folder);
  return found;
}

}  // namespace

void ChooseWindowRenderer() {
  const char* named = std::getenv("GSK_RENDERER");
  if (named && *named) return;
  if (!HasRenderNode()) setenv("GSK_RENDERER", "cairo", 1);
}

}  // namespace host
