// PINRuleTest.cpp - the PIN rule from the PPD's three values: what is kept, what takes
// its default, and which PINs the rule admits.
#include <PINRule.h>
#include <gtest/gtest.h>

namespace {

// One row: the three values as the PPD gives them and the rule they should yield. Null and an
// empty string are separate inputs, though both lead to the default.
struct ValuesCase {
  const char* what;
  const char* count;  // null: the PPD does not list the keyword
  const char* low;
  const char* high;
  routing::PINRule expected;
};

// GoogleTest finds this overload through the argument's namespace, so PrintToString in the trace
// shows the row's description instead of raw bytes.
void PrintTo(const ValuesCase& c, std::ostream* os) {
  *os << c.what;
}

// Each unusable value first takes its own default: count 4, low '1', high '6'. So count "10"
// becomes 4 while the range 1 to 9 stays. The order is checked after that: low "8" with no high
// meets the default '6', and as 8 is above 6 both ends fall back to '1' and '6'.
TEST(PINRule, ValuesKeptOrTakingTheirDefaults) {
  const ValuesCase cases[] = {
      {"nothing listed", nullptr, nullptr, nullptr, {4, '1', '6'}},
      {"six digits from 1 to 9", "6", "1", "9", {6, '1', '9'}},
      {"letters", "5", "A", "F", {5, 'A', 'F'}},
      {"the widest range", "9", " ", "~", {9, ' ', '~'}},
      {"a one-character range", "4", "5", "5", {4, '5', '5'}},
      {"count 1", "1", nullptr, nullptr, {1, '1', '6'}},
      {"count 0 would send no PIN", "0", "1", "9", {4, '1', '9'}},
      {"count of two digits", "10", "1", "9", {4, '1', '9'}},
      {"count not a digit", "x", "1", "9", {4, '1', '9'}},
      {"empty values", "", "", "", {4, '1', '6'}},
      {"two characters", "44", "12", "89", {4, '1', '6'}},
      {"a control character", "4", "\t", "9", {4, '1', '9'}},
      {"DEL", "4", "1", "\x7f", {4, '1', '6'}},
      {"not ASCII", "4", "\xc3\xa9", "9", {4, '1', '9'}},
      {"an inverted range takes both defaults", "4", "9", "2", {4, '1', '6'}},
      {"a low above the default high", "4", "8", nullptr, {4, '1', '6'}},
      {"a high below the default low", "4", nullptr, "0", {4, '1', '6'}},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    routing::PINRule rule = routing::PINRuleFromValues(c.count, c.low, c.high);
    EXPECT_EQ(rule.count, c.expected.count);
    EXPECT_EQ(rule.low, c.expected.low);
    EXPECT_EQ(rule.high, c.expected.high);
  }
}

struct PINCase {
  const char* pin;
  routing::PINRule rule;
  bool allowed;
};

void PrintTo(const PINCase& c, std::ostream* os) {
  *os << "\"" << c.pin << "\" against " << c.rule.count << " from " << c.rule.low << " to " << c.rule.high;
}

// The length must equal the count and each character must lie between low and high, both included:
// for 4 from 1 to 6, "6661" passes and "1237" fails on the 7. Two refusals go beyond this: a
// double quote, even inside the range from space to tilde, and the empty PIN, even where the count
// is 0.
TEST(PINRule, AdmitsExactlyTheRulesPINs) {
  const PINCase cases[] = {
      {"1234", {4, '1', '6'}, true},
      {"6661", {4, '1', '6'}, true},
      {"123", {4, '1', '6'}, false},
      {"12345", {4, '1', '6'}, false},
      {"1237", {4, '1', '6'}, false},
      {"0123", {4, '1', '6'}, false},
      {"", {4, '1', '6'}, false},
      {"5555", {4, '5', '5'}, true},
      {"5545", {4, '5', '5'}, false},
      {"5565", {4, '5', '5'}, false},
      // A quote could end the PJL string that carries the PIN, whatever the range.
      {"a\"b!", {4, ' ', '~'}, false},
      {"a b!", {4, ' ', '~'}, true},
      {"", {0, '1', '6'}, false},
  };
  for (const PINCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    EXPECT_EQ(routing::IsPINAllowed(c.pin, c.rule), c.allowed);
  }
  EXPECT_EQ(routing::DescribePINRule({6, 'A', 'F'}), "6 characters from A to F");
}

}  // namespace
