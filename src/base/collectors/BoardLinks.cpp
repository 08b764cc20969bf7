#include "collectors/BoardLinks.h"

#include <QRegularExpression>

#include <algorithm>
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

QString SkippedLinesNote(const QStringList& refused, const QString& what) {
  if (refused.isEmpty()) return {};
  constexpr qsizetype kNamed = 5;
  const qsizetype n = refused.size();
  QString text = n == 1 ? QStringLiteral("1 line names no %1 and was skipped: ").arg(what)
                        : QStringLiteral("%1 lines name no %2 and were skipped: ").arg(n).arg(what);
  // Lines come from the user's own list, but a pasted one may be long; each is shown cut.
  QStringList shown;
  for (qsizetype i = 0; i < std::min(n, kNamed); ++i) {
    QString line = refused.at(i);
    if (line.size() > 120) line = line.left(117) + QStringLiteral("...");
    shown << line;
  }
  text += shown.join(QStringLiteral(", "));
  if (n > kNamed) text += QStringLiteral(" and %1 more").arg(n - kNamed);
  return text;
}

bool IsSitePageSegment(const QString& segment) {
  static const QStringList pages = {QStringLiteral("pin"), QStringLiteral("ideas"), QStringLiteral("search"),
                                    QStringLiteral("article"), QStringLiteral("news")};
  return pages.contains(segment.toLower());
}

namespace {

// The hidden row data keeps owner and slug between its own markers; a part holding one of them
// could not be read back, nor can one with blanks name a board.
bool fitsRowData(const QString& part) {
  if (part.isEmpty()) return false;
  for (const QChar c : part)
    if (c == QLatin1Char('|') || c == QLatin1Char('<') || c == QLatin1Char('>') || c.isSpace()) return false;
  return true;
}

BoardLinkParts partsOfPath(QString path) {
  const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (cut >= 0) path.truncate(cut);
  const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (segments.size() < 2 || IsSitePageSegment(segments.at(0))) return {};
  BoardLinkParts parts;
  parts.owner = segments.at(0);
  parts.slug = segments.at(1);
  if (!fitsRowData(parts.owner) || !fitsRowData(parts.slug)) return {};
  parts.path = QLatin1Char('/') + parts.owner + QLatin1Char('/') + parts.slug + QLatin1Char('/');
  return parts;
}

}  // namespace

BoardLinkParts BoardFromLine(const QString& line, const QString& siteRoot) {
  const QString text = line.trimmed();
  QString root = siteRoot.trimmed();
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  if (!root.isEmpty() && text.startsWith(root + QLatin1Char('/'), Qt::CaseInsensitive))
    return partsOfPath(text.mid(root.size()));
  const qsizetype at = text.toLower().indexOf(QStringLiteral("pinterest"));
  if (at < 0) return {};
  const qsizetype slash = text.indexOf(QLatin1Char('/'), at);
  if (slash < 0) return {};
  // A query or fragment before the path ("pinterest.com?x=/a/b") leaves no path at all.
  const QString host = text.mid(at, slash - at);
  if (host.contains(QLatin1Char('?')) || host.contains(QLatin1Char('#'))) return {};
  return partsOfPath(text.mid(slash));
}

}  // namespace tessaly
