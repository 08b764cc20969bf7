#pragma once
// Reads the suggestions out of an autosuggest answer as a text scan, not with a JSON parser: the
// service's answers have varied in shape, and the scan only needs the "query" members of the first
// array under resource_response's data. An answer without them simply yields nothing.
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
