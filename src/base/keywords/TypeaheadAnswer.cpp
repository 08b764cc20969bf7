#include "keywords/TypeaheadAnswer.h"

#include "core/TextHelpers.h"

namespace tessaly {
namespace {

// Drops the text up to and including the first character of `marker`; nothing when it is absent.
void dropThroughFirstChar(QString& text, const QString& marker) {
  const qsizetype at = text.indexOf(marker);
  if (at >= 0) text.remove(0, at + 1);
}

// Drops the text up to and including the next `c`; nothing when it is absent.
void dropThrough(QString& text, QChar c) {
  const qsizetype at = text.indexOf(c);
  if (at >= 0) text.remove(0, at + 1);
}

}  // namespace

QStringList ParseTypeaheadAnswer(const QString& answer) {
  static const QString responseMarker = QStringLiteral("\"resource_response\":");
  static const QString dataMarker = QStringLiteral("\"data\":");
  static const QString queryMarker = QStringLiteral("\"query\":");
  QString text = answer.toLower();
  dropThroughFirstChar(text, responseMarker);
  dropThroughFirstChar(text, dataMarker);
  text = ParseCustom(text, QStringLiteral("["), QStringLiteral("]"));
  QStringList found;
  if (text.isEmpty()) return found;
  for (qsizetype at = text.indexOf(queryMarker); at >= 0; at = text.indexOf(queryMarker)) {
    text.remove(0, at + 1);
    dropThrough(text, QLatin1Char(':'));
    dropThrough(text, QLatin1Char('"'));
    const qsizetype end = text.indexOf(QLatin1Char('"'));
    // A value without its closing quote reads as empty, and the scan goes on after it.
    const QString value = end < 0 ? QString() : text.left(end);
    found << MyConvertUnicode(TrimBlanks(value));
  }
  return found;
}

bool AcceptableSuggestion(const QString& suggestion) {
  return !suggestion.isEmpty() && !suggestion.contains(QLatin1Char('<'));
}

}  // namespace tessaly
