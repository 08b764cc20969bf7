#include "keywords/TypeaheadAnswer.h"

#include "core/AnswerOutline.h"
#include "core/ParsedAnswer.h"
#include "core/TextHelpers.h"

namespace tessaly {

QStringList ParseTypeaheadAnswer(const QString& answer) {
  // Lower-cased before it is parsed, so every suggestion is lower-case while a capital the
  // service wrote as an escape keeps its case, and member names match in any case.
  const QList<OutlineEntry> outline = Outline(ParsedAnswer(answer.toLower()));
  QStringList found;
  if (outline.isEmpty()) return found;
  // The first list at or after resource_response's "data" (either that missing: from where the
  // search stands), and the "query" members anywhere inside it.
  qsizetype from = qMax<qsizetype>(findNamed(outline, QStringLiteral("resource_response")), 0);
  from = qMax(findNamed(outline, QStringLiteral("data"), from), from);
  qsizetype list = from;
  while (list < outline.size() && !outline.at(list).value.isArray()) ++list;
  // With no list there, the rest of the answer is searched.
  const qsizetype begin = list < outline.size() ? list + 1 : from;
  const qsizetype end = list < outline.size() ? outline.at(list).end : outline.size();
  for (qsizetype at = findNamed(outline, QStringLiteral("query"), begin); at >= 0 && at < end;
       at = findNamed(outline, QStringLiteral("query"), at + 1))
    found << TrimBlanks(outline.at(at).value.untrimmedText());
  return found;
}

bool AcceptableSuggestion(const QString& suggestion) {
  return !suggestion.isEmpty() && !suggestion.contains(QLatin1Char('<'));
}

}  // namespace tessaly
