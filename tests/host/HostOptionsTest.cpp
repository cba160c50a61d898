// HostOptionsTest.cpp - printdialog's command line: every spelling of every option, the
// files given as arguments, and the command lines that are refused.
#include <map>
#include <sstream>
#include <vector>

#include "HostOptions.h"
#include "LiveObjects.h"

namespace {

using HostOptionsTest = LiveObjectsTest;
using host::HostOptions;

// Puts a program name in front of the arguments, because the parser takes its first entry for
// argv[0]; the tests can then list only what a user types after it. The pointer is taken after the
// insertion, which may move the vector's storage. Callers pass a fresh options and error, so what
// they find there comes from this command line alone.
bool Parse(std::vector<const char*> args, HostOptions& options, std::string& error) {
  args.insert(args.begin(), "printdialog");
  return host::ParseHostOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// What a parsed command line holds, field by field, written out for comparison.
std::map<std::string, std::string> Describe(const HostOptions& o) {
  // Ends every item with a semicolon instead of putting one between items, so that no items ("")
  // and one empty item (";") look different: a.ps and - become "a.ps;-;".
  auto join = [](const auto& items, auto text) {
    std::string joined;
    for (const auto& item : items) joined += text(item) + ";";
    return joined;
  };
  // The lists of strings need no conversion; the job options are pairs and bring their own lambda,
  // which writes media and A4 as "media=A4".
  auto same = [](const std::string& s) { return s; };
  // Flags come out as "0" or "1", and the two optional fields as "-" while they are unset. A field
  // of HostOptions that is left out here is compared by no test that goes through this map, so a
  // new one needs its own entry.
  return {{"plugins", o.pluginsDir},
          {"ppd", o.ppdPath},
          {"sample", std::to_string(o.sample)},
          {"dest", o.printerQueue},
          {"server", o.server},
          {"silent", std::to_string(o.silent)},
          {"encrypt", std::to_string(o.encrypt)},
          {"mail", std::to_string(o.mailWhenDone)},
          {"uri", o.deviceURI},
          {"sysv", o.systemVersion.value_or("-")},
          {"lang", join(o.languages, same)},
          {"files", join(o.documentPaths, same)},
          {"copies", o.copies ? std::to_string(*o.copies) : "-"},
          {"o", join(o.jobOptions, [](const auto& kv) { return kv.first + "=" + kv.second; })},
          {"title", o.title},
          {"output", o.outputPath},
          {"user", o.user},
          {"script", o.scriptPath},
          {"ticket", o.ticketOutPath},
          {"preset", o.presetPath},
          {"save", o.savePresetPath},
          {"help", std::to_string(o.help)},
          {"version", std::to_string(o.version)},
          {"gui", std::to_string(o.gui)},
          {"eventlog", o.eventLogPath}};
}

// The description of the default options with one field changed.
std::map<std::string, std::string> With(const std::string& field, const std::string& value) {
  // Starting from the defaults makes the comparison cover the untouched fields too: an option that
  // set its own field and also disturbed another would fail.
  std::map<std::string, std::string> expected = Describe(HostOptions{});
  // A misspelt field name would otherwise be added silently by the operator[] below, and the
  // mismatch would look like a parser error.
  EXPECT_EQ(expected.count(field), 1u) << field;
  expected[field] = value;
  return expected;
}

// A command line and the single field that it changes. The field is a key of Describe() and the
// value is in the form written there, so a -n 3 is expected as copies "3".
struct SpellingCase {
  std::vector<const char*> args;
  std::string field, value;
};

// GoogleTest finds this overload by argument-dependent lookup, so that PrintToString() shows a
// failing case as its command line.
void PrintTo(const SpellingCase& c, std::ostream* os) {
  for (const char* a : c.args) *os << a << ' ';
}

// Each case is checked against the whole description, not just its own field. Some options have no
// field of their own and arrive as job options: -H immediate gives two of them, and a -P followed
// by -o page-ranges keeps both, in the order given. The -c case expects an empty file list, which
// is the default, so it checks that the option is accepted and changes nothing.
TEST_F(HostOptionsTest, EverySpellingOfEveryOption) {
  static const SpellingCase kCases[] = {
      {{"-d", "Office"}, "dest", "Office"},
      {{"-dOffice"}, "dest", "Office"},
      {{"-P", "1-3,5"}, "o", "page-ranges=1-3,5;"},
      {{"-P3-"}, "o", "page-ranges=3-;"},
      {{"-P", "-3"}, "o", "page-ranges=-3;"},
      {{"-P", "2", "-o", "page-ranges=4"}, "o", "page-ranges=2;page-ranges=4;"},
      {{"-h", "print.example:631"}, "server", "print.example:631"},
      {{"-h/run/cups/cups.sock"}, "server", "/run/cups/cups.sock"},
      {{"-H", "hold"}, "o", "job-hold-until=indefinite;"},
      {{"-H", "immediate"}, "o", "job-hold-until=no-hold;job-priority=100;"},
      {{"-H", "23:15"}, "o", "job-hold-until=23:15;"},
      {{"-Hweekend"}, "o", "job-hold-until=weekend;"},
      {{"-q", "1"}, "o", "job-priority=1;"},
      {{"-q100"}, "o", "job-priority=100;"},
      {{"-s"}, "silent", "1"},
      {{"-E"}, "encrypt", "1"},
      {{"-m"}, "mail", "1"},
      {{"-c"}, "files", ""},
      {{"-"}, "files", "-;"},
      {{"a.ps", "-", "b.ps"}, "files", "a.ps;-;b.ps;"},
      {{"--printer", "Office"}, "dest", "Office"},
      {{"--printer=Office/duplex"}, "dest", "Office/duplex"},
      {{"-n", "3"}, "copies", "3"},
      {{"-n3"}, "copies", "3"},
      {{"-#", "2"}, "copies", "2"},
      {{"-#2"}, "copies", "2"},
      {{"--copies=12"}, "copies", "12"},
      {{"-o", "sides=two-sided-long-edge"}, "o", "sides=two-sided-long-edge;"},
      {{"-omedia=A4"}, "o", "media=A4;"},
      {{"-o", "media=A4", "-o", "sides=one-sided"}, "o", "media=A4;sides=one-sided;"},
      {{"-o", "job-name='A B' media=A4"}, "o", "job-name=A B;media=A4;"},
      {{"--option", "page-ranges=1-3"}, "o", "page-ranges=1-3;"},
      {{"-t", "Report"}, "title", "Report"},
      {{"--title=Q3 report"}, "title", "Q3 report"},
      {{"-U", "ann"}, "user", "ann"},
      {{"--user", "ann"}, "user", "ann"},
      {{"a.pdf"}, "files", "a.pdf;"},
      {{"a.pdf", "b.ps"}, "files", "a.pdf;b.ps;"},
      {{"a.pdf", "--file", "b.ps", "c.ps"}, "files", "a.pdf;b.ps;c.ps;"},
      {{"--", "-n"}, "files", "-n;"},
      {{"--", "--help"}, "files", "--help;"},
      {{"--help"}, "help", "1"},
      {{"--version"}, "version", "1"},
      {{"--sample"}, "sample", "1"},
      {{"--plugins", "/p"}, "plugins", "/p"},
      {{"--ppd=/x.ppd"}, "ppd", "/x.ppd"},
      {{"--device-uri", "usb://K/1"}, "uri", "usb://K/1"},
      {{"--system-version", "10.2.8"}, "sysv", "10.2.8"},
      {{"--lang", "Japanese,English"}, "lang", "Japanese;English;"},
      {{"--lang=,French,"}, "lang", "French;"},
      {{"--script", "-"}, "script", "-"},
      {{"--ticket-out", "t.plist"}, "ticket", "t.plist"},
      {{"--preset", "in.plist"}, "preset", "in.plist"},
      {{"--save-preset", "out.plist"}, "save", "out.plist"},
      {{"--output", "job.prn"}, "output", "job.prn"},
      {{"--gui"}, "gui", "1"},
  };
  for (const SpellingCase& c : kCases) {
    HostOptions options;
    std::string error;
    // A refused command line ends the test here, as its options would not be worth comparing; a
    // wrong description below is only recorded, and the later cases still run.
    ASSERT_TRUE(Parse(c.args, options, error)) << testing::PrintToString(c) << error;
    EXPECT_EQ(Describe(options), With(c.field, c.value)) << testing::PrintToString(c);
  }
}

// Kept out of the table of spellings because --event-log is refused without --gui, so a valid
// command line changes two fields.
TEST_F(HostOptionsTest, TheEventLogGoesWithTheWindow) {
  HostOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--gui", "--event-log", "events.jsonl"}, options, error)) << error;
  std::map<std::string, std::string> expected = With("gui", "1");
  // With() changes one field only, so the second is set by hand.
  expected["eventlog"] = "events.jsonl";
  EXPECT_EQ(Describe(options), expected);
}

TEST_F(HostOptionsTest, ParsingTwiceStartsAfresh) {
  // getopt keeps state between calls; each parse must begin at the first argument.
  for (int round = 0; round < 2; ++round) {
    // Fresh for each round, so that neither a leftover value nor a doubled file list can come from
    // the round before; only state inside the parser could make the rounds differ.
    HostOptions options;
    std::string error;
    // The option stands between two files, so the parser must go on past the first file to find it
    // and still keep both files in order.
    ASSERT_TRUE(Parse({"a.ps", "-n", "2", "b.ps"}, options, error)) << error;
    EXPECT_EQ(options.copies, 2);
    EXPECT_EQ(options.documentPaths, (std::vector<std::string>{"a.ps", "b.ps"}));
  }
}

// The numeric cases sit just outside the accepted ranges: 0 and 10000 for copies, 0 and 101 for
// the priority, whose ends 1 and 100 are accepted in the table of spellings. In -n -2 the value
// begins with a dash, yet it must be refused as a bad number and not read as another option.
TEST_F(HostOptionsTest, RefusesBadCommandLines) {
  static const struct {
    std::vector<const char*> args;
    const char* error;
  } kCases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-z"}, "unknown option \"-z\""},
      {{"--ppd"}, "--ppd needs a value"},
      {{"--ppd="}, "--ppd needs a value"},
      {{"-d"}, "-d needs a value"},
      {{"--printer"}, "--printer needs a value"},
      {{"--lang", ","}, "--lang needs at least one language"},
      {{"-n", "0"}, "Copies must be a whole number from 1 to 9999."},
      {{"-n", "-2"}, "Copies must be a whole number from 1 to 9999."},
      {{"-#", "two"}, "Copies must be a whole number from 1 to 9999."},
      {{"--copies=10000"}, "Copies must be a whole number from 1 to 9999."},
      {{"-o", ""}, "-o needs NAME=VALUE (got \"\")"},
      {{"--ppd", "a.ppd", "--printer", "Q"}, "--ppd, --sample and -d (--printer) exclude each other"},
      {{"--sample", "-d", "Q"}, "--ppd, --sample and -d (--printer) exclude each other"},
      {{"--printer", "Q", "--device-uri", "usb://x"}, "--device-uri is for offline sessions"},
      {{"-", "-"}, "standard input (\"-\") can be one document only"},
      {{"--script", "-", "-"}, "--script - reads the script from standard input"},
      {{"-h"}, "-h needs a value"},
      {{"-H", "resume"}, "-H resume acts on a job already sent (lp -i JOB -H resume)"},
      {{"-H", "restart"}, "-H restart acts on a job already sent"},
      {{"-q", "0"}, "-q wants a priority from 1 (lowest) to 100 (got \"0\")"},
      {{"-q", "101"}, "-q wants a priority from 1 (lowest) to 100"},
      {{"-q", "high"}, "-q wants a priority from 1 (lowest) to 100"},
      {{"--gui", "--script", "-"}, "--gui and --script exclude each other"},
      {{"--event-log", "events.jsonl"}, "--event-log records the window's events: it needs --gui"},
  };
  for (const auto& c : kCases) {
    HostOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, error)) << c.args.front();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: a
    // case may leave out the end of a message, as the one for -q 101 does. An empty message fails
    // as well.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.args.front() << ": " << error;
  }
}

TEST_F(HostOptionsTest, HelpFitsEightyColumnsAndNamesEveryOption) {
  std::string help = host::HostHelpText("printdialog");
  std::istringstream lines(help);
  // The size is in bytes, so a character outside ASCII would count more than once; a line of
  // exactly 80 passes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // The short options are listed with the character or word that follows them in the help, since a
  // bare "-d" would also be found inside "--device-uri", and "-s" inside "--sample".
  for (const char* option : {"-d,",
                             "-P PAGES",
                             "-n,",
                             "-#,",
                             "-o,",
                             "-t,",
                             "-h SERVER",
                             "-H WHEN",
                             "-q PRIORITY",
                             "-s ",
                             "-E ",
                             "-c ",
                             "-m ",
                             "-U,",
                             "--sample",
                             "--ppd",
                             "--printer",
                             "--plugins",
                             "--system-version",
                             "--lang",
                             "--file",
                             "--output",
                             "--script",
                             "--ticket-out",
                             "--preset",
                             "--save-preset",
                             "--device-uri",
                             "--help",
                             "--version",
                             "--copies",
                             "--option",
                             "--title",
                             "--user",
                             "--gui",
                             "--event-log"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  size_t examples = help.find("Examples:");
  ASSERT_NE(examples, std::string::npos);
  // The search begins at the heading, so that a usage line above it does not count as an example.
  size_t first = help.find("printdialog -", examples);
  // Needed before the next search: npos + 1 wraps round to 0, which would search the whole text
  // from its start.
  ASSERT_NE(first, std::string::npos);
  // Starting one character further on skips the example already found, so at least two are
  // required.
  EXPECT_NE(help.find("printdialog -", first + 1), std::string::npos);
}

}  // namespace
