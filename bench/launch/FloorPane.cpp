// FloorPane.cpp - the floor of opening the pane on a CUPS queue: the libcups calls and
// the status-tool run that the dialog cannot do without, and nothing else. It looks the
// queue up as lp does (its device URI among the answer), fetches and opens its PPD with
// the defaults marked, and runs "lpstat -v QUEUE" to its end. With --screen it then draws one full 80x24
// screen with ncurses, ending in the same help line as the dialog, and waits for a key.
//
//   bench_floor_pane QUEUE [--screen]
#include <cups/cups.h>
#include <cups/ppd.h>
#include <curses.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

extern char** environ;

namespace {

// 'DeviceURI()' - The queue's device-uri from the destination lookup that lp and the
// dialog make (cupsGetNamedDest: the queue's attributes and the user's saved options).
std::string DeviceURI(http_t* http, const char* queue) {
  cups_dest_t* dest = cupsGetNamedDest(http, queue, nullptr);
  if (!dest) return {};
  const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
  std::string device = uri ? uri : "";
  cupsFreeDests(1, dest);
  return device;
}

// 'RunStatusTool()' - lpstat -v queue, its output read to the end, then waited for.
std::string RunStatusTool(const char* queue) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char* argv[] = {const_cast<char*>("/usr/bin/lpstat"), const_cast<char*>("-v"), const_cast<char*>(queue),
                  nullptr};
  pid_t pid = 0;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string line;
  char chunk[256];
  for (ssize_t n; error == 0 && (n = read(fds[0], chunk, sizeof chunk)) > 0;)
    line.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  if (error == 0) waitpid(pid, nullptr, 0);
  return line;
}

// 'DrawScreen()' - One full screen: a frame, a title, rows of text, the help line.
void DrawScreen(const std::string& device, const char* queue) {
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  box(stdscr, 0, 0);
  mvprintw(1, 2, "Printer: %s  %s", queue, device.c_str());
  for (int row = 3; row < 21; ++row) mvprintw(row, 4, "%-70s", "option row");
  mvprintw(23, 0, "Tab focus  Arrows/Space choose  F2 Summary  ^V paste  Enter Print  Esc Cancel");
  refresh();
  getch();
  endwin();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* queue = argv[1];
  bool screen = argc > 2 && !std::strcmp(argv[2], "--screen");
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (!http) return 3;
  std::string device = DeviceURI(http, queue);
  char path[1024] = "";
  time_t modified = 0;
  if (cupsGetPPD3(http, queue, &modified, path, sizeof path) != HTTP_STATUS_OK) return 3;
  ppd_file_t* ppd = ppdOpenFile(path);
  unlink(path);
  if (!ppd) return 3;
  ppdMarkDefaults(ppd);
  std::string line = RunStatusTool(queue);
  if (screen) DrawScreen(device, queue);
  ppdClose(ppd);
  httpClose(http);
  return line.empty() ? 4 : 0;
}
