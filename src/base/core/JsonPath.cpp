/*
 * Helpers over ParsedAnswer: a one-shot key-path read, and text tests that trim blanks first and
 * then check every character, one for plain digit runs and one for pin ids.
 */
#include "core/JsonPath.h"
#include "core/TextHelpers.h"

namespace tessaly {

namespace {

bool isPinChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
         u == u'-' || u == u'_';
}

}  // namespace

QString GetJSONPathValue(const QString& path, const QString& json) {
  return ParsedAnswer(json).value(path);
}

bool IsNumberText(const QString& text) {
  const QString t = TrimBlanks(text);
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
  return true;
}

bool IsPin(const QString& text) {
  const QString t = TrimBlanks(text);
  // Ten characters or fewer is refused, so an id needs at least 11, and a blank text fails here
  // too.
  if (t.size() <= 10) return false;
  for (QChar c : t)
    if (!isPinChar(c)) return false;
  return true;
}

bool IsPinItem(const ParsedAnswer& item) {
  if (!IsPin(item.memberText(QStringLiteral("id")))) return false;
  const QString type = item.memberText(QStringLiteral("type"));
  return type.isEmpty() || type.compare(QLatin1String("pin"), Qt::CaseInsensitive) == 0;
}

}  // namespace tessaly
