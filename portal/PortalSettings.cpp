// PortalSettings.cpp - GTK print settings in, the dialog's prepared settings out.
#include "PortalSettings.h"

#include <cstdlib>
#include <string_view>

#include "JobSettingRules.h"

namespace portal {
namespace {

// The string value of key in settings, or "" when it is missing or not a string.
std::string Setting(GVariant* settings, const char* key) {
  if (!settings || !g_variant_is_of_type(settings, G_VARIANT_TYPE_VARDICT)) return "";
  const char* value = nullptr;
  // "&s" borrows the text from the variant without copying; the returned std::string is the copy
  // that outlives it.
  if (!g_variant_lookup(settings, key, "&s", &value) || !value) return "";
  return value;
}

// GTK's page ranges count from 0 ("0-2,4"); the dialog's from 1 ("1-3,5"). "" when a
// part is not a page or a range.
std::string RangesFromOne(const std::string& ranges) {
  std::string out;
  std::string_view rest = ranges;
  while (!rest.empty()) {
    // With no comma left, substr(0, npos) takes the whole remainder and rest becomes empty, which
    // ends the loop.
    size_t comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Empty parts are skipped, so "0,,4" gives "1,5".
    if (part.empty()) continue;
    size_t dash = part.find('-');
    int first = 0, last = 0;
    // The bound is checked before 1 is added, so the largest page written is 100000. One bad part
    // drops the whole list, not just itself.
    if (!host::ParseDecimal(part.substr(0, dash), first) || first > 99999) return "";
    if (!out.empty()) out += ',';
    out += std::to_string(first + 1);
    if (dash == std::string_view::npos) continue;
    // A reversed range such as "4-2" also drops the list, while "2-2" passes and becomes "3-3".
    if (!host::ParseDecimal(part.substr(dash + 1), last) || last < first || last > 99999) return "";
    out += "-" + std::to_string(last + 1);
  }
  return out;
}

// Takes the key with its "page." prefix already removed; the match is case-sensitive.
bool IsPageSetupNumber(const std::string& key) {
  return key == "Width" || key == "Height" || key.starts_with("Margin");
}

// Copies the fields whose name starts with prefix, under the rest of the name: with "page.", a
// field "page.Width" is answered as "Width". Other fields are skipped, and no match gives an empty
// dictionary, not null.
GVariant* Answered(const host::PortalRecord& prepared, std::string_view prefix, bool pageSetup) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  for (const auto& [name, value] : prepared.fields) {
    if (!name.starts_with(prefix)) continue;
    std::string key = name.substr(prefix.size());
    if (pageSetup && IsPageSetupNumber(key))
      g_variant_builder_add(&builder, "{sv}", key.c_str(),
                            g_variant_new_double(std::strtod(value.c_str(), nullptr)));
    else
      g_variant_builder_add(&builder, "{sv}", key.c_str(), g_variant_new_string(value.c_str()));
  }
  return g_variant_builder_end(&builder);
}

}  // namespace

// Each option becomes two separate arguments, flag then value, so the values need no quoting. Null
// settings read as "" throughout and add nothing.
std::vector<std::string> DialogArguments(GVariant* settings, bool (*knownPrinter)(const std::string& name)) {
  std::vector<std::string> args;
  std::string printer = Setting(settings, "printer");
  if (!printer.empty() && knownPrinter && knownPrinter(printer)) args.insert(args.end(), {"-d", printer});
  int copies = 0;
  // The parsed number is written out again, not the application's text.
  if (host::IsCopies(Setting(settings, "n-copies"), copies))
    args.insert(args.end(), {"-n", std::to_string(copies)});
  // A page-ranges value counts only while print-pages is "ranges". "0-2,4" becomes
  // page-ranges=1-3,5, and a list that cannot be read leaves the option out.
  if (Setting(settings, "print-pages") == "ranges")
    if (std::string ranges = RangesFromOne(Setting(settings, "page-ranges")); !ranges.empty())
      args.insert(args.end(), {"-o", "page-ranges=" + ranges});
  // Any other value, or none, adds no sides option.
  std::string duplex = Setting(settings, "duplex");
  if (duplex == "simplex") args.insert(args.end(), {"-o", "sides=one-sided"});
  if (duplex == "vertical") args.insert(args.end(), {"-o", "sides=two-sided-long-edge"});
  if (duplex == "horizontal") args.insert(args.end(), {"-o", "sides=two-sided-short-edge"});
  // Collate as the dialog's own collate setting: the window shows it and sends it as it
  // sends the user's choice.
  std::string collate = Setting(settings, "collate");
  if (collate == "true" || collate == "false")
    args.insert(args.end(),
                {"-o", std::string(host::kCollateAttribute) + "=" +
                           (collate == "true" ? host::kCollatedCopies : host::kUncollatedCopies)});
  if (Setting(settings, "reverse") == "true") args.insert(args.end(), {"-o", "outputorder=reverse"});
  std::string numberUp = Setting(settings, "number-up");
  // Here the text is passed on as it came, so it must first satisfy the dialog's own rule for
  // number-up.
  if (const host::JobSettingKind* kind = host::FindJobSetting("number-up");
      kind && host::TakesValue(*kind, numberUp))
    args.insert(args.end(), {"-o", "number-up=" + numberUp});
  return args;
}

// Every value stays a string here, even one that looks like a number.
GVariant* AnsweredSettings(const host::PortalRecord& prepared) {
  return Answered(prepared, "setting.", false);
}

GVariant* AnsweredPageSetup(const host::PortalRecord& prepared) {
  return Answered(prepared, "page.", true);
}

}  // namespace portal
