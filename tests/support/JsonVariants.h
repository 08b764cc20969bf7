#pragma once
// One saved answer written the other ways a service writes the same thing: members in another
// order, indented or on one line with blanks, optional members left out or sent as null, numbers
// sent as strings and back. A reader that depends on how an answer is written, not on what it
// says, gives another table for one of these. Numbers keep the text they were written with, so
// ids longer than 2^53 come through every variant unchanged.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly::test {

enum class JsonVariant {
  Compact,           // no blank anywhere
  Reversed,          // every object's members in reverse order (compact)
  Shuffled,          // every object's members in one fixed shuffled order (compact)
  Pretty,            // indented, one member or element a line, a blank after ":"
  Spaced,            // on one line with a blank after every ":" and ","
  NullsAbsent,       // optional members that are null left out
  AbsentAsNull,      // optional members that are absent sent as null
  NumbersAsStrings,  // numbers at the numeric paths sent as strings ("12")
  StringsAsNumbers,  // strings that hold a number at the numeric paths sent as numbers
};

// Which members a service may write either way. Paths are "|"-joined member names from the top;
// "[]" steps into every element of an array, "*" into every member of an object, and "**" stands
// for any number of steps (none included): "resource_response|data|board_activity",
// "data|[]|cpc|value", "**|competition".
struct VariantRules {
  QStringList optional;
  // Every member whose value is null counts as optional (left out by NullsAbsent).
  bool nullsAreOptional = false;
  QStringList numeric;
};

// The answer written as `variant`; std::nullopt when it is not JSON. UTF-8 in and out.
std::optional<QByteArray> rewriteJson(const QByteArray& json, JsonVariant variant, const VariantRules& rules = {});

QString variantName(JsonVariant variant);
// The variants that can change something under `rules`: the layouts and orders always, the
// optional and numeric ones only where the rules name members for them.
QList<JsonVariant> variantsFor(const VariantRules& rules);

}  // namespace tessaly::test
