// HostOptions.cpp - printdialog's argument parser and help text.
#include "HostOptions.h"

#include <cstring>
#include <string_view>

namespace host {
namespace {

// Split "a,b,c" on commas, dropping empty parts.
std::vector<std::string> SplitList(std::string_view text) {
  // "French,,German," gives two parts, and "," alone gives none.
  std::vector<std::string> parts;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    if (!part.empty()) parts.emplace_back(part);
    // Without this the last part would loop forever: npos + 1 wraps to 0, and remove_prefix(0)
    // removes nothing.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return parts;
}

}  // namespace

// Stops at the first problem with a one-line error. The options from the arguments before it are
// already filled in by then, so a caller should not use them after false.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
  struct ValueOption {
    const char* name;
    std::string* target;
  };
  // These two land in locals first: the version replaces the preset one only when it was given,
  // and the language list still has to be split. The other values go straight into options.
  std::string systemVersion, languages;
  bool sawVersion = false, sawLanguages = false;
  const ValueOption valueOptions[] = {
      {"--plugins", &options.pluginsDir},         {"--ppd", &options.ppdPath},
      {"--printer", &options.printerQueue},       {"--device-uri", &options.deviceURI},
      {"--system-version", &systemVersion},       {"--lang", &languages},
      {"--file", &options.documentPath},          {"--script", &options.scriptPath},
      {"--ticket-out", &options.ticketOutPath},   {"--preset", &options.presetPath},
      {"--save-preset", &options.savePresetPath}, {"--event-log", &options.eventLogPath},
  };

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Parsing goes on after --help, so a bad argument later on the line is still an error.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    // Only the bare word matches. "--gui=1" falls through to the table of options with values, is
    // not found there and is reported as unknown.
    if (arg == "--gui") {
      options.gui = true;
      continue;
    }
    // Accept both "--name value" and "--name=value".
    std::string_view name = arg, inlineValue;
    bool hasInline = false;
    // Split at the first "=" only: "--file=a=b.txt" gives the name --file and the value a=b.txt.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
      // Tells "--ppd=" from "--ppd". The first has a value, though an empty one, and must not take
      // the next argument in its place.
      hasInline = true;
    }
    const ValueOption* match = nullptr;
    for (const auto& option : valueOptions) {
      if (name == option.name) match = &option;
    }
    // Words without dashes end up here as well: a document is named with --file, not by position.
    if (!match) {
      error = "unknown option \"" + std::string(arg) + "\"";
      return false;
    }
    if (!hasInline) {
      if (i + 1 >= argc) {
        error = std::string(match->name) + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, which lets "--script -" mean standard
      // input. Advancing i keeps the loop from parsing the value as an option.
      inlineValue = argv[++i];
    }
    // Catches both forms, "--ppd=" and "--ppd" followed by an empty argument. An empty string in
    // options can therefore mean "not given", as the checks at the end assume.
    if (inlineValue.empty()) {
      error = std::string(match->name) + " needs a value";
      return false;
    }
    *match->target = inlineValue;
    // The target's address tells which option matched, so the names stand in the table alone. When
    // an option is repeated the last value wins: --lang French --lang German leaves German.
    if (match->target == &systemVersion) sawVersion = true;
    if (match->target == &languages) sawLanguages = true;
  }

  if (sawVersion) options.systemVersion = systemVersion;
  if (sawLanguages) {
    options.languages = SplitList(languages);
    // "--lang ," passes the test for an empty value above but splits into nothing, so it is caught
    // here.
    if (options.languages.empty()) {
      error = "--lang needs at least one language";
      return false;
    }
  }
  // The options that exclude or need each other are compared after the loop, when all are known,
  // so their order on the command line does not matter.
  if (!options.ppdPath.empty() && !options.printerQueue.empty()) {
    error = "--ppd and --printer exclude each other: one makes an offline session, the other a queue's";
    return false;
  }
  if (!options.deviceURI.empty() && !options.printerQueue.empty()) {
    error = "--device-uri is for offline sessions; a queue has its own";
    return false;
  }
  if (options.gui && !options.scriptPath.empty()) {
    error = "--gui and --script exclude each other: a script drives the dialog without a window";
    return false;
  }
  // Unlike the pairs above this is a dependency: --event-log is refused when --gui is absent.
  if (!options.eventLogPath.empty() && !options.gui) {
    error = "--event-log records the window's events: it needs --gui";
    return false;
  }
  return true;
}

// The text is made of raw string literals joined around programName, which appears in the usage
// line and in both examples. Line breaks and indentation print as typed here, and a closing
// parenthesis followed by a double quote would end a literal early. The option list and the
// defaults are plain text, not taken from the table in ParseHostOptions(), so a new or changed
// option has to be entered in both places.
std::string HostHelpText(const std::string& programName) {
  return "Usage: " + programName + R"( [OPTION]...
Show the Print dialog with its dialog-extension panes (Job Routing) in the terminal or
in a window, or run a dialog script, and print the document to a CUPS queue.

Session:
  --ppd FILE              offline session for the printer that FILE describes; no print
                          server is needed (default: the built-in sample printer)
  --device-uri URI        device URI of the offline printer (default: socket://localhost)
  --printer QUEUE         session for the CUPS queue QUEUE; the print server named by
                          CUPS_SERVER (or the default one) is asked
  --plugins DIR           folder of dialog-extension bundles (*.plugin) to load
                          (default: the folder of the built JobRouting.plugin)
  --system-version X.Y.Z  the system version that Gestalt reports (default 10.4.9)
  --lang LANG[,LANG...]   preferred languages, most preferred first (e.g. French, German,
                          Japanese); Japanese also makes the application's text encoding
                          Mac Japanese
  --file DOCUMENT         the document to print (default: a one-page text of our own)

Window:
  --gui                   show the dialog in a window (GTK 4) instead of the terminal
  --event-log FILE        with --gui: write the window's events (painted, layout, focus,
                          beep, alert, tab, exit) to FILE, one JSON object a line; the
                          PIN is never written

Automation:
  --script FILE           run the dialog script FILE ("-": standard input) instead of the
                          terminal dialog; one JSON event a line on standard output.
                          Commands: click TEXT, type TEXT, key NAME, paste TEXT,
                          sync ticket, sync pane, set KEY VALUE, summary, state, print,
                          cancel; '#' starts a comment line
  --ticket-out FILE       write the print-settings ticket as an XML property list to
                          FILE (mode 0600) when Print goes through
  --preset FILE           load the routing choice and user name saved in FILE before the
                          pane is built
  --save-preset FILE      save the routing choice and user name (never the PIN) to FILE
                          when Print goes through
  -h, --help              show this help

Exit status: 0 printed, 1 cancelled, 2 usage or script error, 3 no pane could be
loaded or the pane was refused, 4 the job could not be sent.

Examples:
  )" + programName +
         R"( --printer Office
      open the dialog on the CUPS queue Office and print our test page there
  echo 'click Confidential Print
  type Ann
  key tab
  type 1234
  print' | )" +
         programName + R"( --script - --ticket-out ticket.plist
      route a confidential job on the sample printer and write its ticket
)";
}

}  // namespace host
