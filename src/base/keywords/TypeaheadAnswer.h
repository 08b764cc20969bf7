#pragma once
// Reads the suggestions out of an autosuggest answer: the "query" members of the first list at or
// after resource_response's "data", read from the parsed answer, so neither the order of members
// nor the blanks around them matter. An answer without them simply yields nothing.
#include <QString>
#include <QStringList>

namespace tessaly {

// The candidate suggestions in answer order, lower-cased, trimmed, "\u" escapes decoded. Empty
// candidates are kept (the caller's acceptance rule drops them), so the list mirrors the answer.
QStringList ParseTypeaheadAnswer(const QString& answer);

// Whether a candidate may become a row, before the table's duplicate check: non-empty and free
// of "<" (markup never reaches a cell).
bool AcceptableSuggestion(const QString& suggestion);

}  // namespace tessaly
