/*
 * Table-driven checks of which values each kind of RefValue accepts. One test runs a row per kind
 * through accepts(), then feeds the kind's own example() and counterexamples() back into
 * accepts(), so the two sides cannot drift apart. The other test looks kinds up by key through
 * ofVocabulary().
 */
#include "testing/refserver/RefValue.h"

#include <gtest/gtest.h>

namespace refserver_test {

using qktest::RefValue;

// One row: a kind, with values it must take and values it must refuse. The name labels failures
// and also singles out the text row in the last check.
struct KindCase {
  const char* name;
  RefValue kind;
  std::vector<std::string> accepted;
  std::vector<std::string> refused;
};

TEST(RefValueTest, EachKindAcceptsItsFormsAndRefusesTheRest) {
  // Refused values sit close to accepted ones: count takes 9223372036854775807, the greatest long
  // long, and must refuse the number one above it, not wrap or clamp it.
  const std::vector<KindCase> cases = {
      {"text", RefValue::text(), {"", "x", "[", "-5"}, {}},
      {"boolean", RefValue::boolean(), {"true", "false"}, {"banana", "1", "TRUE", "true "}},
      {"flag", RefValue::flag(), {"1", "0"}, {"true", "01", "2"}},
      {"count",
       RefValue::count(),
       {"0", "5", "9223372036854775807"},
       {"abc", "-5", "1.5", "+1", " 1", "1 ", "9223372036854775808", "-"}},
      {"bounded", RefValue::integer(0, 4), {"0", "4"}, {"-1", "5"}},
      {"signed", RefValue::integer(-1), {"-1", "0", "3"}, {"-2", "--1"}},
      {"one of", RefValue::oneOf({"ent", "self"}), {"ent", "self"}, {"Ent", "share", " ent"}},
      {"JSON list", RefValue::jsonArray(), {"[]", "[1,2]", " [\"a\"] "}, {"[1,", "{}", "1", "a"}},
      {"JSON object", RefValue::jsonObject(), {"{}", "{\"a\":1}"}, {"{", "[]", "null"}},
      {"SHA-256",
       RefValue::hex(64),
       {std::string(64, 'f'), std::string(64, '0')},
       {std::string(63, 'f'), std::string(64, 'F'), std::string(64, 'g'), "b"}},
      {"joined",
       RefValue::joined(RefValue::count()),
       {"1", "1,2,3"},
       {",", "1,", ",1", "1,,2", "1,a"}},
      {"either",
       RefValue::either({RefValue::isoTime(), RefValue::oneOf({"-1"})}),
       {"-1", "2099-01-01T10:00:00+0800", "2099-01-01T10:00:00Z", "2099-01-01T10:00:00+08:00"},
       {"-2", "2099-01-01", "2099-01-01T10:00:00", "2099-01-01 10:00:00+0800",
        "2099-01-01T24:00:00Z"}},
      {"date",
       RefValue::date(),
       {"2025-03-03", "1999-12-31"},
       {"2025-3-3", "03/03/2025", "2025-13-01", "2025-00-10", "2025-03-32",
        "2025-03-03T00:00:00Z"}},
      {"letters", RefValue::letters("wrp"), {"r", "rwp", "pr"}, {"x", "rx", "R"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& value : c.accepted) EXPECT_TRUE(c.kind.accepts(value)) << value;
    for (const auto& value : c.refused) EXPECT_FALSE(c.kind.accepts(value)) << value;
    // What the table's own tests send keeps or breaks the kind as they say.
    EXPECT_TRUE(c.kind.accepts(c.kind.example()));
    for (const auto& value : c.kind.counterexamples()) {
      // Emptiness is judged by the presence rule, so an empty counterexample would show nothing
      // about the kind.
      EXPECT_FALSE(value.empty());
      EXPECT_FALSE(c.kind.accepts(value)) << value;
    }
    // Text accepts everything and so has nothing to refuse; every other row must offer at least
    // one counterexample. A new kind that takes any value needs an exception here.
    EXPECT_EQ(c.kind.counterexamples().empty(), std::string(c.name) == "text");
  }
}

// Samples of shared keys, each with a value that a plain text kind would let through.
TEST(RefValueTest, TheRequestVocabularyGivesItsKeysTheirForms) {
  EXPECT_TRUE(RefValue::ofVocabulary("path_type").accepts("share_in"));
  EXPECT_FALSE(RefValue::ofVocabulary("path_type").accepts("mine"));
  EXPECT_FALSE(RefValue::ofVocabulary("include_deleted").accepts("banana"));
  EXPECT_FALSE(RefValue::ofVocabulary("offset").accepts("-5"));
  EXPECT_FALSE(RefValue::ofVocabulary("limit").accepts("abc"));
  EXPECT_FALSE(RefValue::ofVocabulary("sort").accepts("up"));
  // Any other key takes any text.
  EXPECT_TRUE(RefValue::ofVocabulary("orderby").accepts("anything"));
}

}  // namespace refserver_test
