// PortalSettingsTest.cpp - the records between the backend and its window program, and
// the application's GTK print settings in and out.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "JobSettings.h"
#include "PortalHandOver.h"
#include "PortalLink.h"
#include "PortalSettings.h"

namespace {

// Checks three pieces the print portal is built from, without a bus or a window: the records sent
// over a socket, the reading of a document from a pipe, and the translation of print settings. The
// translation is tried in both directions: Settings() builds an application's dictionary for
// DialogArguments(), and a finished PrintResult goes through PreparedRecord() to
// AnsweredSettings() and AnsweredPageSetup(). The variants made on the way are owned by the test
// that made them and released there.
TEST(PortalLink, RecordsSurviveTheirTripWithTheirDescriptor) {
  int pair[2];
  // SOCK_SEQPACKET keeps the packets' bounds, so one receive gets one whole record and nothing of
  // the next.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  host::PortalRecord sent;
  sent.kind = "prepared";
  sent.add("setting.printer", "Office");
  // Tab and newline separate the parts of a packet and the percent sign starts an escape, so a
  // value that holds them comes back unchanged only if it was escaped.
  sent.add("odd", "tab\there, newline\nthere, 100% and \x01");
  int piped[2];
  ASSERT_EQ(pipe(piped), 0);
  sent.fd = piped[0];
  std::string error;
  ASSERT_TRUE(host::SendPortalRecord(pair[0], sent, error)) << error;
  // From here the pipe's reading end is held open only by the descriptor that went with the
  // record. If none had arrived, the write below would find no reader.
  close(piped[0]);
  host::PortalRecord got;
  ASSERT_EQ(host::ReceivePortalRecord(pair[1], got, error), 1) << error;
  EXPECT_EQ(got.kind, "prepared");
  EXPECT_EQ(got.fields, sent.fields);
  ASSERT_GE(got.fd, 0);
  // The descriptor that came is the pipe's reading end.
  ASSERT_EQ(write(piped[1], "x", 1), 1);
  char c = 0;
  EXPECT_EQ(read(got.fd, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  close(got.fd);
  close(piped[1]);
  // The peer gone: 0, not an error.
  close(pair[0]);
  EXPECT_EQ(host::ReceivePortalRecord(pair[1], got, error), 0);
  close(pair[1]);
}

TEST(PortalLink, MalformedPacketsAreRefused) {
  host::PortalRecord record;
  // Each packet breaks one rule of the format, a kind line and then lines of name, tab and value,
  // each closed by a newline: no kind, an empty kind, no newline after the kind, no tab, no
  // newline at the end, no name, an escape cut short, and an escape that is not hex.
  for (const char* packet : {"", "\n", "kind", "kind\nno tab\n", "kind\nname\tvalue", "kind\n\tvalue\n",
                             "kind\nname\tbad %4\n", "kind\nname\t%ZZ\n"})
    EXPECT_FALSE(host::DecodePortalRecord(packet, record)) << '"' << packet << '"';
  EXPECT_TRUE(host::DecodePortalRecord("printed\njob\t7\n", record));
  EXPECT_EQ(*record.find("job"), "7");
}

TEST(PortalDocument, APipeThatNeverEndsIsGivenUp) {
  int piped[2];
  ASSERT_EQ(pipe(piped), 0);
  ASSERT_EQ(write(piped[1], "%!PS\n", 5), 5);  // the writing end stays open: no end comes
  std::string document, error;
  EXPECT_FALSE(host::ReadPortalDocument(piped[0], std::chrono::milliseconds(300), document, error));
  EXPECT_NE(error.find("did not end"), std::string::npos) << error;
  // The read that was given up has already taken the first five bytes from the pipe, so the next
  // one finds only these nine.
  ASSERT_EQ(write(piped[1], "showpage\n", 9), 9);
  close(piped[1]);
  // Once it ends, it is read whole.
  EXPECT_TRUE(host::ReadPortalDocument(piped[0], std::chrono::milliseconds(300), document, error)) << error;
  EXPECT_EQ(document, "showpage\n");
  close(piped[0]);
}

// The caller gets a full reference and must unref it. The values are strings even for numbers and
// booleans, as in GTK's own print settings.
GVariant* Settings(const std::vector<std::pair<const char*, const char*>>& entries) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  for (const auto& [key, value] : entries)
    g_variant_builder_add(&builder, "{sv}", key, g_variant_new_string(value));
  return g_variant_ref_sink(g_variant_builder_end(&builder));
}

// Answers for the print server: "Office" is the one printer it knows.
bool OnlyOffice(const std::string& name) {
  return name == "Office";
}

TEST(PortalSettings, TheApplicationsSettingsSeedTheDialog) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<std::string> args;
  };
  // GTK counts pages from 0 and the dialog from 1, so "0-2,4" becomes "1-3,5", and only when
  // print-pages says "ranges". What is backwards, out of range, not a number or unknown gives no
  // argument at all; "2 -o raw" must not be read as 2 either, nor slip an option in.
  const Case cases[] = {
      {{}, {}},
      {{{"printer", "Office"}, {"n-copies", "3"}}, {"-d", "Office", "-n", "3"}},
      // A printer the server does not have (GTK's "Print to File") leaves the choice to the dialog.
      {{{"printer", "Print to File"}}, {}},
      {{{"print-pages", "ranges"}, {"page-ranges", "0-2,4"}}, {"-o", "page-ranges=1-3,5"}},
      {{{"print-pages", "all"}, {"page-ranges", "0-2"}}, {}},
      {{{"print-pages", "ranges"}, {"page-ranges", "2-1"}}, {}},
      {{{"print-pages", "ranges"}, {"page-ranges", "x"}}, {}},
      {{{"n-copies", "0"}}, {}},
      {{{"n-copies", "10000"}}, {}},
      {{{"n-copies", "2 -o raw"}}, {}},
      {{{"duplex", "vertical"}, {"collate", "true"}, {"reverse", "true"}, {"number-up", "4"}},
       {"-o", "sides=two-sided-long-edge", "-o",
        "multiple-document-handling=separate-documents-collated-copies", "-o", "outputorder=reverse", "-o",
        "number-up=4"}},
      {{{"duplex", "sideways"}, {"number-up", "3"}}, {}},
  };
  for (const Case& c : cases) {
    GVariant* settings = Settings(c.settings);
    gchar* printed = g_variant_print(settings, TRUE);
    // Compares the whole list, so an extra argument or another order fails too.
    EXPECT_EQ(portal::DialogArguments(settings, OnlyOffice), c.args) << printed;
    g_free(printed);
    g_variant_unref(settings);
  }
  EXPECT_TRUE(portal::DialogArguments(nullptr, OnlyOffice).empty());
}

// What the portal seeds for GTK's job settings is what the dialog's own settings take: the
// window shows it and sends it as it sends the user's own choice (one attribute, never two).
TEST(PortalSettings, TheSeedsAreTheDialogsOwnSettings) {
  const std::vector<std::pair<std::vector<std::pair<const char*, const char*>>, host::OptionList>> cases = {
      {{{"collate", "true"}}, {{"multiple-document-handling", "separate-documents-collated-copies"}}},
      {{{"collate", "false"}}, {{"multiple-document-handling", "separate-documents-uncollated-copies"}}},
      {{{"reverse", "true"}}, {{"outputorder", "reverse"}}},
      {{{"number-up", "16"}}, {{"number-up", "16"}}},
  };
  for (const auto& [entries, seeded] : cases) {
    GVariant* settings = Settings(entries);
    std::vector<std::string> args = portal::DialogArguments(settings, OnlyOffice);
    g_variant_unref(settings);
    host::OptionList options;
    // The arguments come in pairs, "-o" and then name=value. The bound i + 1 < size keeps the
    // second of a pair inside the list.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
      ASSERT_EQ(args[i], "-o");
      // Cuts at the first equals sign: "number-up=16" gives "number-up" and "16".
      size_t equals = args[i + 1].find('=');
      options.emplace_back(args[i + 1].substr(0, equals), args[i + 1].substr(equals + 1));
    }
    EXPECT_EQ(options, seeded) << entries.front().first;
    host::JobSettings dialog;
    dialog.takeOptions(options);
    // A fresh JobSettings must give back exactly what it took: a seed it did not know would be
    // missing, and one it kept beside its own setting would show up twice.
    EXPECT_EQ(dialog.options(), seeded) << entries.front().first << ": the dialog does not take it";
  }
}

// The dialog's collate setting goes back to the application as GTK's collate.
TEST(PortalSettings, TheCollateChoiceIsAnsweredAsGtksCollate) {
  // The first entry names std::pair, from which the type of the list is deduced; the second can
  // then be plain braces.
  for (const auto& [handling, collate] : {std::pair{"separate-documents-collated-copies", "true"},
                                          {"separate-documents-uncollated-copies", "false"}}) {
    host::PrintResult job;
    job.destination = "Office";
    job.options = {{"multiple-document-handling", handling}};
    GVariant* settings = g_variant_ref_sink(portal::AnsweredSettings(host::PreparedRecord(job, nullptr)));
    // "&s" lends a pointer into the variant, so text is valid only until the unref below.
    const char* text = nullptr;
    EXPECT_TRUE(g_variant_lookup(settings, "collate", "&s", &text)) << handling;
    EXPECT_STREQ(text ? text : "", collate) << handling;
    g_variant_unref(settings);
  }
}

TEST(PortalSettings, ThePreparedJobAnswersGtkKeysAndNoSecret) {
  host::PrintResult job;
  job.destination = "Office";
  // Mixes settings the application should get back with routing options it should not. Pages go
  // from 1-based to 0-based here ("1-3,5" to "0-2,4"), and orientation 4 is expected as
  // "landscape" in the page setup, not among the settings.
  job.options = {{"copies", "2"},       {"page-ranges", "1-3,5"}, {"sides", "two-sided-long-edge"},
                 {"PrintTo", "JRConf"}, {"JRUSERNAME", "Ann"},    {"orientation-requested", "4"}};
  host::PortalRecord record = host::PreparedRecord(job, nullptr);
  GVariant* settings = g_variant_ref_sink(portal::AnsweredSettings(record));
  GVariant* setup = g_variant_ref_sink(portal::AnsweredPageSetup(record));
  const char* text = nullptr;
  ASSERT_TRUE(g_variant_lookup(settings, "printer", "&s", &text));
  EXPECT_STREQ(text, "Office");
  ASSERT_TRUE(g_variant_lookup(settings, "n-copies", "&s", &text));
  EXPECT_STREQ(text, "2");
  ASSERT_TRUE(g_variant_lookup(settings, "page-ranges", "&s", &text));
  EXPECT_STREQ(text, "0-2,4");
  ASSERT_TRUE(g_variant_lookup(settings, "duplex", "&s", &text));
  EXPECT_STREQ(text, "vertical");
  ASSERT_TRUE(g_variant_lookup(setup, "Orientation", "&s", &text));
  EXPECT_STREQ(text, "landscape");
  // The routing is the printer's business: none of it goes to the application.
  gchar* printed = g_variant_print(settings, TRUE);
  // Searching the printed text covers keys and values alike: "JR" would catch both JRUSERNAME and
  // JRConf.
  std::string all = printed;
  g_free(printed);
  EXPECT_EQ(all.find("JR"), std::string::npos) << all;
  EXPECT_EQ(all.find("Ann"), std::string::npos) << all;
  g_variant_unref(settings);
  g_variant_unref(setup);
}

}  // namespace
