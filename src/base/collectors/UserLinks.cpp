/*
 * Decides whether a line of text names a Pinterest user and extracts that name. CheckUserLink is
 * the acceptance test and UserNameFromLine takes the first path segment. UserFromLine also strips
 * a given site root and refuses names holding the hidden-data markers. LoadUserLinks runs the
 * first two over a file's lines and drops lines already in the list. Board addresses pass through
 * CheckBoardLink, and the name taken from them is the owner segment.
 */
#include "collectors/UserLinks.h"

#include "collectors/BoardLinks.h"

#include <QRegularExpression>
#include <QSet>

namespace tessaly {

namespace {
// Matched against a lower-cased copy of the link, so the host's case does not matter.
const QString kHost = QStringLiteral("pinterest.");
}

bool CheckUserLink(const QString& aLink) {
  QString link = aLink.trimmed();
  // Without the host: "anna/boards" keeps "anna" and passes, while "/" leaves nothing and fails.
  if (!link.toLower().contains(kHost)) {
    if (link.startsWith(QLatin1Char('/'))) link.remove(0, 1);
    link = link.trimmed();
    const qsizetype slash = link.indexOf(QLatin1Char('/'));
    if (slash >= 0) link = link.left(slash).trimmed();
    return !link.isEmpty();
  }
  // Board addresses are tested first because their two path segments would fail the one-segment
  // rule below.
  if (CheckBoardLink(link)) return true;

  // The slash is added so "…/anna" and "…/anna/" give the same slash count.
  if (!link.endsWith(QLatin1Char('/'))) link += QLatin1Char('/');
  const QString lower = link.toLower();
  // rest is everything after "pinterest.", so the character checks cover only the domain tail and
  // the path, not the scheme.
  const QString rest = lower.mid(lower.indexOf(kHost) + kHost.size());
  for (const QChar c : {QLatin1Char('?'), QLatin1Char('&'), QLatin1Char('.'), QLatin1Char(':'), QLatin1Char('=')})
    if (rest.contains(c)) return false;
  if (rest.contains(QLatin1String("search/boards")) || rest.contains(QLatin1String("/search/"))) return false;
  // "/name/" has exactly two slashes: one segment.
  const qsizetype pathStart = rest.indexOf(QLatin1Char('/'));
  // "com/anna/" gives "/anna/", with two slashes, which passes. "com/anna/x/" has three and fails.
  if (pathStart < 0 || rest.mid(pathStart).count(QLatin1Char('/')) != 2) return false;
  for (const char* s : {"/pin/", "/ideas/", "/article/", "/news/", "/search/"})
    if (lower.contains(QLatin1String(s))) return false;
  return true;
}

QString UserNameFromLine(const QString& line) {
  QString s = line.trimmed();
  if (s.isEmpty()) return {};
  // A line with no slash is taken whole as the name.
  if (!s.contains(QLatin1Char('/'))) return s;
  // A query or fragment is no part of the name ("/anna?invite=1").
  const qsizetype query = s.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (query >= 0) s.truncate(query);
  if (!s.endsWith(QLatin1Char('/'))) s += QLatin1Char('/');
  QString name;
  const qsizetype host = s.toLower().indexOf(QLatin1String("pinterest."));
  if (host < 0) {
    // A leading "/" passes CheckUserLink, so it must not leave the name empty here.
    if (s.startsWith(QLatin1Char('/'))) s = s.mid(1).trimmed();
    // s ends with "/" here, so the search always finds one. "anna/boards/" gives "anna".
    name = s.left(s.indexOf(QLatin1Char('/'))).trimmed();
  } else {
    const qsizetype open = s.indexOf(QLatin1Char('/'), host);
    if (open < 0) return {};
    const qsizetype close = s.indexOf(QLatin1Char('/'), open + 1);
    if (close < 0) return {};
    name = s.mid(open + 1, close - open - 1).trimmed();
  }
  // "/pin/123/" is a pin page, not the user "pin".
  return IsSitePageSegment(name) ? QString() : name;
}

QString UserFromLine(const QString& line, const QString& siteRoot) {
  const QString text = line.trimmed();
  QString root = siteRoot.trimmed();
  while (root.endsWith(QLatin1Char('/'))) root.chop(1);
  // The root must be followed by "/". What remains, such as "/anna/", goes through the no-host
  // branch, which drops the leading slash.
  const bool onRoot = !root.isEmpty() && text.startsWith(root + QLatin1Char('/'), Qt::CaseInsensitive);
  const QString name = UserNameFromLine(onRoot ? text.mid(root.size()) : text);
  // The hidden row data keeps the name between its own markers; a name holding one of them could
  // not be read back. Pinterest user names never do.
  if (name.contains(QLatin1Char('|')) || name.contains(QLatin1Char('<')) || name.contains(QLatin1Char('>'))) return {};
  return name;
}

UserLinkLoad LoadUserLinks(const QStringList& fileLines, const QStringList& memoLines) {
  UserLinkLoad load;
  // A single empty line counts as empty, as when a blank file is read into one empty string.
  load.empty = fileLines.isEmpty() || (fileLines.size() == 1 && fileLines.first().isEmpty());
  QSet<QString> have;
  // Existing lines are keyed trimmed and in lower case, the same as the new lines' keys.
  for (const QString& l : memoLines) have.insert(l.trimmed().toLower());
  for (const QString& raw : fileLines) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    const QString key = line.toLower();
    // Refused lines are not added to the set, so a refused line repeated in the file is counted
    // and listed each time.
    if (!CheckUserLink(line) || UserNameFromLine(line).isEmpty()) {
      ++load.skipped;
      load.refused << line;
      continue;
    }
    // Duplicates raise skipped but do not appear in refused.
    if (have.contains(key)) {
      ++load.skipped;
      continue;
    }
    have.insert(key);
    load.added << line;
  }
  return load;
}

QString ExampleUserAddress() { return QStringLiteral("https://www.pinterest.com/tessalyhomes/"); }
QString ExampleUserName() { return QStringLiteral("tessalyhomes"); }

}  // namespace tessaly
