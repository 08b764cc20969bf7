#include "core/HiddenData.h"

namespace tessaly {

QString HiddenItem(const QString& hidden, const QString& key) {
  const QString marker = key + QLatin1Char(':');
  qsizetype at = -1;
  // A key must start an item, so "Image" is not found inside "UserImage".
  for (qsizetype from = 0; (from = hidden.indexOf(marker, from)) >= 0; from += marker.size()) {
    if (from == 0 || hidden.at(from - 1) == u'|' || hidden.at(from - 1) == u'>') {
      at = from;
      break;
    }
  }
  if (at < 0) return {};
  const qsizetype start = at + marker.size();
  qsizetype end = hidden.indexOf(QLatin1Char('|'), start);
  if (end < 0) end = hidden.indexOf(QStringLiteral("</Z>"), start);
  return end < 0 ? hidden.mid(start) : hidden.mid(start, end - start);
}

}  // namespace tessaly
