#pragma once
// Reading single values out of a Pinterest answer by key path, and the two tests the tools apply
// to such values. To read many values from one answer, parse it once with ParsedAnswer.
#include <QString>

#include "core/ParsedAnswer.h"

namespace tessaly {

// The value at the "|"-joined key path of the JSON text, trimmed, or notGivenText. Never throws;
// text that is not JSON gives notGivenText. Same as ParsedAnswer(json).value(path).
QString GetJSONPathValue(const QString& path, const QString& json);

// The trimmed text is non-empty and only the digits 0-9.
bool IsNumberText(const QString& text);

// The trimmed text is longer than 10 characters, all of them letters A-Z a-z, digits, "-" or "_".
bool IsPin(const QString& text);

// A result item of a pin feed (search, category, board or user) that stands for a pin: its "id"
// passes IsPin and its "type", when the item names one, is "pin". Feeds mix in stories and other
// modules whose ids are long digit runs too; asking for their details would cost a request and a
// place in the run's total for nothing.
bool IsPinItem(const ParsedAnswer& item);

}  // namespace tessaly
