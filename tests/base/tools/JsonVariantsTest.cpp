// The rewriter the answer-variant tests stand on: each variant says what the answer says, written
// another way, and numbers keep the text they came with.
#include "JsonVariants.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace Qt::StringLiterals;

namespace {

// The input would expose a rewriter that reads values into doubles or re-escapes strings: a
// 24-digit id, a number with an exponent and a trailing zero, escapes beside a slash and a
// non-ASCII letter, nested and top-level nulls, empty containers and both booleans; every expected
// text below keeps them letter for letter.
const QByteArray kAnswer = R"({"id": 123456789012345678901234, "n":-0.50e+2,"s":"a\"b\\c\nd/é","list":[1, {"z":null,"y":"7"}],
  "e":{},"f":[],"t":true,"u":false,"z":null})";

TEST(JsonVariants, EachVariantIsWrittenAsStated) {
  // Paths join member names with "|", "[]" stands for any array element, "*" for any member and
  // "**" for any depth; with nullsAreOptional false, only the named nulls may go.
  const VariantRules rules{.optional = {u"list|[]|z"_s, u"list|[]|x"_s, u"**|w"_s}, .nullsAreOptional = false, .numeric = {u"list|[]|*"_s, u"n"_s}};
  struct Case {
    JsonVariant variant;
    const char* want;
  };
  // Reversed turns member order round at every level but keeps array order; Spaced puts one space
  // after each colon and comma; Pretty indents by two and leaves empty containers on one line.
  const Case cases[] = {
      {JsonVariant::Compact,
       R"({"id":123456789012345678901234,"n":-0.50e+2,"s":"a\"b\\c\nd/é","list":[1,{"z":null,"y":"7"}],"e":{},"f":[],"t":true,"u":false,"z":null})"},
      {JsonVariant::Reversed,
       R"({"z":null,"u":false,"t":true,"f":[],"e":{},"list":[1,{"y":"7","z":null}],"s":"a\"b\\c\nd/é","n":-0.50e+2,"id":123456789012345678901234})"},
      {JsonVariant::Spaced,
       R"({"id": 123456789012345678901234, "n": -0.50e+2, "s": "a\"b\\c\nd/é", "list": [1, {"z": null, "y": "7"}], "e": {}, "f": [], "t": true, "u": false, "z": null})"},
      {JsonVariant::Pretty,
       "{\n  \"id\": 123456789012345678901234,\n  \"n\": -0.50e+2,\n  \"s\": \"a\\\"b\\\\c\\nd/é\",\n  \"list\": [\n    1,\n"
       "    {\n      \"z\": null,\n      \"y\": \"7\"\n    }\n  ],\n  \"e\": {},\n  \"f\": [],\n  \"t\": true,\n"
       "  \"u\": false,\n  \"z\": null\n}"},
      // Only the named optional null goes; the top-level "z" is not named.
      {JsonVariant::NullsAbsent,
       R"({"id":123456789012345678901234,"n":-0.50e+2,"s":"a\"b\\c\nd/é","list":[1,{"y":"7"}],"e":{},"f":[],"t":true,"u":false,"z":null})"},
      // "x" is added where its parent object is; "**|w" reaches every object, the top one included.
      {JsonVariant::AbsentAsNull,
       R"({"id":123456789012345678901234,"n":-0.50e+2,"s":"a\"b\\c\nd/é","list":[1,{"z":null,"y":"7","x":null,"w":null}],"e":{"w":null},"f":[],"t":true,"u":false,"z":null,"w":null})"},
      // Numbers of the named members only: the array's own element 1 is not a member.
      {JsonVariant::NumbersAsStrings,
       R"({"id":123456789012345678901234,"n":"-0.50e+2","s":"a\"b\\c\nd/é","list":[1,{"z":null,"y":"7"}],"e":{},"f":[],"t":true,"u":false,"z":null})"},
      {JsonVariant::StringsAsNumbers,
       R"({"id":123456789012345678901234,"n":-0.50e+2,"s":"a\"b\\c\nd/é","list":[1,{"z":null,"y":7}],"e":{},"f":[],"t":true,"u":false,"z":null})"},
  };
  for (const Case& c : cases) {
    // Names the variant in any failure inside the loop.
    SCOPED_TRACE(variantName(c.variant).toStdString());
    const std::optional<QByteArray> got = rewriteJson(kAnswer, c.variant, rules);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->toStdString(), std::string(c.want));
  }
}

TEST(JsonVariants, TheShuffledOrderIsFixedAndKeepsEveryMember) {
  const QByteArray wide = R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":{"h":7,"i":8,"j":9}})";
  // Shuffled is called without rules; its text is compared with a second run, with Compact, and by
  // length once compacted again.
  const std::optional<QByteArray> once = rewriteJson(wide, JsonVariant::Shuffled);
  ASSERT_TRUE(once);
  EXPECT_EQ(*once, *rewriteJson(wide, JsonVariant::Shuffled)) << "the same seed every time";
  EXPECT_NE(*once, *rewriteJson(wide, JsonVariant::Compact));
  // The shuffled text, compacted, has the length of the already compact input: a cheap check that
  // moving members added or dropped nothing.
  EXPECT_EQ(rewriteJson(*once, JsonVariant::Compact)->size(), wide.size());
  for (const char* member : {"\"a\":1", "\"d\":4", "\"f\":6", "\"h\":7", "\"j\":9"})
    EXPECT_TRUE(once->contains(member)) << member << " in " << once->toStdString();
}

// With nullsAreOptional and no names, NullsAbsent drops "a" and "c" at any depth, while the null
// element of the array stays.
TEST(JsonVariants, TheRuleOfNullsLeavesOutEveryNullMember) {
  VariantRules rules;
  rules.nullsAreOptional = true;
  EXPECT_EQ(rewriteJson(R"({"a":null,"b":[null,{"c":null,"d":0}]})", JsonVariant::NullsAbsent, rules)->toStdString(),
            R"({"b":[null,{"d":0}]})")
      << "an array's null element is no member and stays";
  EXPECT_FALSE(variantsFor(rules).contains(JsonVariant::AbsentAsNull)) << "no names: nothing to add";
}

TEST(JsonVariants, TextThatIsNotOneJsonValueIsRefused) {
  // Empty text, a bare word, an unclosed object, two values in a row, markup and a trailing comma
  // are each refused rather than rewritten.
  for (const char* text : {"", "NOTFOUND", "{\"a\":1", "{\"a\":1} {}", "<html></html>", "[1,]"})
    EXPECT_FALSE(rewriteJson(QByteArray(text), JsonVariant::Compact)) << text;
  // The explicit length of 10 keeps the NUL and the "{}" after it, which a plain C string would
  // cut off.
  EXPECT_FALSE(rewriteJson(QByteArray("{\"a\":1}\0{}", 10), JsonVariant::Compact)) << "a NUL inside";
  // Whitespace around a single value is accepted and not kept.
  EXPECT_EQ(rewriteJson(" [1] \n", JsonVariant::Compact)->toStdString(), "[1]");
}

}  // namespace
