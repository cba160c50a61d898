// HostOptions.cpp - printdialog's argument parser (getopt_long) and help text.
#include "HostOptions.h"

#include <cups/cups.h>
#include <getopt.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "JobSettings.h"

namespace host {
namespace {

// Codes of the long options that have no short spelling.
enum : int {
  // Starting at 256 keeps these codes above anything a char can hold, so none can collide with a
  // short option's letter or with the 1, '?' and ':' that getopt_long returns for its own
  // purposes. The names that follow count up from here.
  kPlugins = 256,
  kPPD,
  kSample,
  kDeviceURI,
  kSystemVersion,
  kLang,
  kFile,
  kScript,
  kTicketOut,
  kPreset,
  kSavePreset,
  kVersion,
  kOutput,
  kGui,
  kEventLog,
  kPortal,
  kHelp,
};

// With a null flag pointer, getopt_long returns the last field as its result. A long name that
// carries a letter therefore comes back exactly like its short form: --copies 2 and -n 2 both
// reach TakeOption as 'n'. The all-zero entry ends the table, as getopt_long takes no length.
constexpr option kLongOptions[] = {
    {"printer", required_argument, nullptr, 'd'},
    {"copies", required_argument, nullptr, 'n'},
    {"option", required_argument, nullptr, 'o'},
    {"title", required_argument, nullptr, 't'},
    {"user", required_argument, nullptr, 'U'},
    {"help", no_argument, nullptr, kHelp},
    {"plugins", required_argument, nullptr, kPlugins},
    {"ppd", required_argument, nullptr, kPPD},
    {"sample", no_argument, nullptr, kSample},
    {"device-uri", required_argument, nullptr, kDeviceURI},
    {"system-version", required_argument, nullptr, kSystemVersion},
    {"lang", required_argument, nullptr, kLang},
    {"file", required_argument, nullptr, kFile},
    {"script", required_argument, nullptr, kScript},
    {"ticket-out", required_argument, nullptr, kTicketOut},
    {"preset", required_argument, nullptr, kPreset},
    {"save-preset", required_argument, nullptr, kSavePreset},
    {"version", no_argument, nullptr, kVersion},
    {"output", required_argument, nullptr, kOutput},
    {"gui", no_argument, nullptr, kGui},
    {"event-log", required_argument, nullptr, kEventLog},
    {"portal", required_argument, nullptr, kPortal},
    {nullptr, 0, nullptr, 0},
};

// Short options as lp spells them (-# copies as lpr does). The leading '-' returns files
// in their place among the options (code 1), so --file and file arguments keep the order
// they were given in.
constexpr const char* kShortOptions = "-:d:P:n:#:o:t:U:h:H:q:sEcm";

// Split "a,b,c" on commas, dropping empty parts.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    size_t comma = text.find(',');
    // Without a comma, find gives npos and substr takes all that is left, so the last part needs
    // no case of its own.
    std::string_view part = text.substr(0, comma);
    // "fr,,ja" gives "fr" and "ja", and "," gives an empty list, which --lang then refuses.
    if (!part.empty()) parts.emplace_back(part);
    // This must come before the step past the comma: npos + 1 wraps to 0, nothing would be removed
    // and the loop would not end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return parts;
}

// -o takes what lp takes: "name=value", several separated by blanks, quotes allowed.
bool AddJobOptions(const char* text, HostOptions& options, std::string& error) {
  cups_option_t* parsed = nullptr;
  // One -o can yield several entries: "sides=one-sided media=A4" gives a count of 2. The array
  // belongs to libcups' allocator, so it has to go back through cupsFreeOptions.
  int count = cupsParseOptions(text, 0, &parsed);
  for (int i = 0; i < count; ++i)
    options.jobOptions.emplace_back(parsed[i].name, parsed[i].value ? parsed[i].value : "");
  // Only after the loop has copied the names and values into strings, since this frees them with
  // the array.
  cupsFreeOptions(count, parsed);
  // An empty or blank text ends here. ParseHostOptions lets an empty -o value through its own
  // check so that this message, with the expected form, is the one shown.
  if (count == 0) {
    error = std::string("-o needs NAME=VALUE (got \"") + text + "\")";
    return false;
  }
  return true;
}

// -H as lp takes it: hold, immediate, or a time (HH:MM in UTC, or a period the server
// names, such as night), all as job-hold-until. resume and restart act on a job already
// sent (lp -i), which printdialog does not change.
bool AddHold(const std::string& when, HostOptions& options, std::string& error) {
  if (when == "resume" || when == "release" || when == "restart") {
    error = "-H " + when + " acts on a job already sent (lp -i JOB -H " + when +
            "); printdialog sends new jobs only";
    return false;
  }
  // Any other word or time is passed on as typed, so a misspelt period is not noticed here.
  // "night" stays "night", while "hold" becomes "indefinite".
  options.jobOptions.emplace_back("job-hold-until", when == "hold"        ? "indefinite"
                                                    : when == "immediate" ? "no-hold"
                                                                          : when);
  // immediate adds two entries, the second raising the priority. A -q given later appends another
  // job-priority behind it, as the list keeps the order given and replaces nothing.
  if (when == "immediate") options.jobOptions.emplace_back("job-priority", "100");
  return true;
}

// -q: the job's priority, 1 (lowest) to 100, as lp takes it.
bool AddPriority(const std::string& text, HostOptions& options, std::string& error) {
  char* end = nullptr;
  long priority = std::strtol(text.c_str(), &end, 10);
  // *end is the first character strtol did not use, so "50x" fails on the x. A number too large
  // for long comes back as LONG_MAX and fails the upper limit, so errno need not be looked at.
  if (text.empty() || *end || priority < 1 || priority > 100) {
    error = "-q wants a priority from 1 (lowest) to 100 (got \"" + text + "\")";
    return false;
  }
  // Written back from the number and not from the text, so "007" is sent as "7".
  options.jobOptions.emplace_back("job-priority", std::to_string(priority));
  return true;
}

// One option with its value; false with error.
bool TakeOption(int code, const char* value, HostOptions& options, std::string& error) {
  // value is null for the options that take no argument, so their cases must not read it. Plain
  // settings are overwritten when an option is repeated, so the last one holds; jobOptions and
  // documentPaths grow instead.
  switch (code) {
    case 'd':
      options.printerQueue = value;
      return true;
    // Kept as an ordinary job option in its place among the -o ones; the ranges are not checked
    // here.
    case 'P':
      options.jobOptions.emplace_back("page-ranges", value);
      return true;
    case 'h':
      options.server = value;
      return true;
    case 'H':
      return AddHold(value, options, error);
    case 'q':
      return AddPriority(value, options, error);
    case 's':
      options.silent = true;
      return true;
    case 'E':
      options.encrypt = true;
      return true;
    case 'c':  // lp's "copy the files first": libcups always sends their bytes
      return true;
    // Only noted for now: ApplyServerOptions builds the mail address once parsing is over, so a -U
    // placed after -m still counts.
    case 'm':
      options.mailWhenDone = true;
      return true;
    case 'n':
    case '#': {
      int copies = 0;
      // The setting is written only after the value has parsed, so a bad count leaves the earlier
      // one in place.
      if (!ParseCopies(value, copies, error)) return false;
      options.copies = copies;
      return true;
    }
    case 'o':
      return AddJobOptions(value, options, error);
    case 't':
      options.title = value;
      return true;
    case 'U':
      options.user = value;
      return true;
    case kHelp:
      options.help = true;
      return true;
    case kPlugins:
      options.pluginsDir = value;
      return true;
    case kPPD:
      options.ppdPath = value;
      return true;
    case kSample:
      options.sample = true;
      return true;
    case kDeviceURI:
      options.deviceURI = value;
      return true;
    case kSystemVersion:
      options.systemVersion = value;
      return true;
    case kLang:
      // A second --lang replaces the first list and does not add to it.
      options.languages = SplitList(value);
      if (options.languages.empty()) {
        error = "--lang needs at least one language";
        return false;
      }
      return true;
    // Shares the list with plain file arguments: "a.pdf --file b.pdf c.pdf" gives a, b, c in that
    // order.
    case kFile:
      options.documentPaths.emplace_back(value);
      return true;
    case kScript:
      options.scriptPath = value;
      return true;
    case kTicketOut:
      options.ticketOutPath = value;
      return true;
    case kPreset:
      options.presetPath = value;
      return true;
    case kSavePreset:
      options.savePresetPath = value;
      return true;
    case kOutput:
      options.outputPath = value;
      return true;
    case kVersion:
      options.version = true;
      return true;
    case kGui:
      options.gui = true;
      return true;
    case kEventLog:
      options.eventLogPath = value;
      return true;
    case kPortal: {
      // The descriptor of the link that the print portal backend started us with.
      char* end = nullptr;
      long fd = std::strtol(value, &end, 10);
      // end == value means no digits were found. Descriptors 0 to 2 are the standard streams, so 3
      // is the lowest accepted. The upper limit also makes the cast to int lossless. Whether the
      // descriptor is really a socket is checked in main.
      if (end == value || *end || fd < 3 || fd > 1024) {
        error = "--portal wants the link's descriptor number (got \"" + std::string(value) + "\")";
        return false;
      }
      options.portalSocket = static_cast<int>(fd);
      return true;
    }
    default:
      error = "unknown option";  // not reached: getopt_long knows only the table's codes
      return false;
  }
}

// The session options exclude each other: one destination only.
bool CheckContradictions(const HostOptions& options, std::string& error) {
  // Each bool counts as 0 or 1: --sample with -d Office gives 0 + 1 + 1 = 2 and is refused. A sum
  // of 0 is fine, as ChooseDestination then looks for the default.
  int sessions = !options.ppdPath.empty() + options.sample + !options.printerQueue.empty();
  if (sessions > 1) {
    error = "--ppd, --sample and -d (--printer) exclude each other: each chooses the printer";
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
  // -1 is the value for "not given", so zero or more means that --portal was used.
  if (options.portalSocket >= 0 && (!options.gui || !options.documentPaths.empty())) {
    error = "--portal is the print portal's window: it needs --gui and takes no files";
    return false;
  }
  if (!options.eventLogPath.empty() && !options.gui) {
    error = "--event-log records the window's events: it needs --gui";
    return false;
  }
  // Standard input can be read through only once, so a second "-" would find nothing left.
  if (std::count(options.documentPaths.begin(), options.documentPaths.end(), "-") > 1) {
    error = "standard input (\"-\") can be one document only";
    return false;
  }
  if (options.scriptPath == "-" && std::find(options.documentPaths.begin(), options.documentPaths.end(),
                                             "-") != options.documentPaths.end()) {
    error = "--script - reads the script from standard input: the document cannot come from there too";
    return false;
  }
  return true;
}

}  // namespace

// Reads the arguments from left to right and stops at the first error. What was taken before it
// stays in options, so a caller should not use options after false.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
  // getopt_long permutes its argument vector: give it a copy.
  std::vector<std::string> copies(argv, argv + argc);
  std::vector<char*> args;
  // These pointers lead into the strings of copies, which must not be resized or changed while
  // args is in use. argv itself keeps its order, and main can hand it on unchanged to the window
  // program.
  for (std::string& arg : copies) args.push_back(arg.data());
  args.push_back(nullptr);

  // Zero also clears getopt's hidden place inside a group of letters such as -sE, which a parse
  // that stopped early could leave behind.
  optind = 0;  // start afresh, every time (GNU getopt)
  // getopt prints nothing itself; the text goes back through error and main prints it.
  opterr = 0;
  for (;;) {
    // getopt_long writes this only when it accepts a long option, so -1 afterwards means a short
    // option, a file or an error. It must be reset on each round, or the name of an earlier option
    // would be reported.
    int longIndex = -1;
    int code = getopt_long(argc, args.data(), kShortOptions, kLongOptions, &longIndex);
    if (code == -1) break;
    // How the user wrote the option: the long name matched, else the short letter.
    int letter = code == '?' || code == ':' ? optopt : code;
    // optind already points past a long option that was refused, so the element before it is the
    // one to quote. "--nosuch=5" is cut at the '=' and reported as "--nosuch".
    std::string_view element = optind > 0 && optind <= argc ? args[static_cast<size_t>(optind - 1)] : "";
    std::string spelling = longIndex >= 0              ? std::string("--") + kLongOptions[longIndex].name
                           : element.starts_with("--") ? std::string(element.substr(0, element.find('=')))
                                                       : std::string("-") + static_cast<char>(letter);
    if (code == 1) {
      options.documentPaths.emplace_back(optarg);
      continue;
    }
    if (code == '?') {
      error = "unknown option \"" + spelling + "\"";
      return false;
    }
    // getopt_long tells a missing value apart from an unknown option only because a ':' follows
    // the '-' in kShortOptions.
    if (code == ':') {
      error = spelling + " needs a value";
      return false;
    }
    // Catches a value that is present but empty, as in --title= or -d "". optarg is null for
    // options without a value, hence the first test.
    if (optarg && !*optarg && code != 'o' && code != 1) {
      error = spelling + " needs a value";
      return false;
    }
    if (!TakeOption(code, optarg, options, error)) return false;
  }
  // What follows "--" is not returned by getopt_long and is picked up here, so "-- -x.pdf" names a
  // file although it begins with a dash.
  for (int i = optind; i < argc; ++i) options.documentPaths.emplace_back(args[static_cast<size_t>(i)]);
  // Checked once at the end, so the result does not depend on the order in which the options were
  // given.
  return CheckContradictions(options, error);
}

// The raw strings are printed as they stand, blanks and line ends included, and are broken only
// where the program name goes in. Nothing ties them to the parser: a new option needs its table
// entry, its case in TakeOption and its text here, and a changed limit, such as the 1 to 100 of
// -q, must be changed here too.
std::string HostHelpText(const std::string& programName) {
  return "Usage: " + programName + R"( [OPTION]... [FILE]...
Show the Print dialog with its dialog-extension panes (Job Routing) in the
terminal or in a window, or run a dialog script, and print the FILEs (several
make one job) to a CUPS destination. Without -d, the destination is chosen as lp
chooses it: LPDEST, then PRINTER, then the lpoptions default, then the server's
default.

Printing (as lp spells them; FILE "-" is standard input):
  -d, --printer DEST      print to the CUPS destination DEST (a queue or a
                          class; DEST/INSTANCE for an lpoptions instance)
  -n, -#, --copies N      print N copies (1 to 9999)
  -P PAGES                the pages to print: "1-3,5", "3-" (3 to the end),
                          "-3" (1 to 3); the dialog's Pages field
  -o, --option NAME=VALUE job option (repeatable), as lp takes it; the
                          destination's saved lpoptions apply beneath it
  -t, --title TITLE       the job's name (default: the first file's name)
  -U, --user USER         the user name the job is sent as
  -h SERVER[:PORT]        the print server (default: CUPS_SERVER, client.conf)
  -E                      encrypt the connections to the server
  -H WHEN                 hold the job: hold (until released), immediate, a
                          UTC time HH:MM, or a period the server knows (night)
  -q PRIORITY             the job's priority, 1 (lowest) to 100 (default 50)
  -m                      mail the user when the job is done
  -s                      silent: no "request id is" line on success
  -c                      accepted, as lp does (the files are always sent)
  --file FILE             one more document (like a FILE argument)
  --output FILE           write the job as the printer would receive it, through
                          the maker's filter, to FILE (mode 0600); not sent

Session:
  --sample                the built-in sample printer: no print server needed,
                          nothing is sent (also used when the server has no
                          destination)
  --ppd FILE              an offline printer that the PPD FILE describes
  --device-uri URI        device URI of the offline printer
  --plugins DIR           folder of dialog-extension bundles (*.plugin)
  --system-version X.Y.Z  the system version that Gestalt reports (10.4.9)
  --lang LANG[,LANG...]   preferred languages, most preferred first (French,
                          German, Japanese, English)

Window:
  --gui                   show the dialog in a window (GTK 4), not the terminal
  --event-log FILE        with --gui: the window's events, one JSON object a
                          line (painted, layout, focus, beep, alert, tab, state,
                          exit); the PIN is never written
  --portal FD             with --gui: the window of the print portal backend,
                          which passes the link's descriptor FD

Automation:
  --script FILE           run the dialog script FILE ("-": standard input)
                          instead of the terminal dialog; one JSON event a line
  --ticket-out FILE       write the print-settings ticket to FILE (mode 0600)
  --preset FILE           load the panes' settings saved in FILE
  --save-preset FILE      save the panes' settings, never a secret, to FILE
  --help                  show this help
  --version               show the version

Exit status: 0 printed, 1 cancelled, 2 usage or script error, 3 no pane could
be loaded or the pane was refused, 4 the job could not be sent, 5 the printer
is offline and nothing was sent. See printdialog(1) for the script commands.

Examples:
  )" + programName +
         R"( -d Office -n 2 report.pdf
      open the dialog on the CUPS queue Office, then print two copies
  echo 'click Confidential Print
  type Ann
  key tab
  type 1234
  print' | )" +
         programName + R"( --sample --script - --ticket-out ticket.plist
      route a confidential job on the sample printer and write its ticket
)";
}

}  // namespace host
