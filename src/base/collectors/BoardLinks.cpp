#include "collectors/BoardLinks.h"

#include <QStringList>

namespace tessaly {

bool CheckBoardLink(const QString& aLink) {
  QString link = aLink;
  if (!link.endsWith(QLatin1Char('/'))) link += QLatin1Char('/');
  const QString lower = link.toLower();

  static const QString host = QStringLiteral("pinterest.");
  const qsizetype at = lower.indexOf(host);
  if (at < 0) return false;

  // Everything after the host's first label: the top-level domain and the path.
  const QString rest = lower.mid(at + host.size());
  for (const QChar c : {QLatin1Char('?'), QLatin1Char('&'), QLatin1Char('.'), QLatin1Char(':'),
                        QLatin1Char('=')}) {
    if (rest.contains(c)) return false;
  }
  if (rest.contains(QLatin1String("search/boards")) || rest.contains(QLatin1String("/search/")))
    return false;

  // "/owner/slug/" has exactly three slashes.
  const qsizetype pathStart = rest.indexOf(QLatin1Char('/'));
  if (pathStart < 0 || rest.mid(pathStart).count(QLatin1Char('/')) != 3) return false;

  static const QStringList notBoards = {QStringLiteral("/pin/"), QStringLiteral("/ideas/"),
                                        QStringLiteral("/article/"), QStringLiteral("/news/"),
                                        QStringLiteral("/search/")};
  for (const QString& s : notBoards) {
    if (lower.contains(s)) return false;
  }
  return true;
}

}  // namespace tessaly
