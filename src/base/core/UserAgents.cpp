/*
 * Supplies the browser user-agent strings a fetch presents: a fixed list drawn at random, and a
 * list parsed from fetched text from which GetUserAgentFromList2 picks one entry.
 * parseUserAgentList pulls the quoted strings out, GetUserAgents2 wraps it with the fetch and a
 * case-insensitive sort, and userAgentVersionScore ranks entries so the picker tries higher scores
 * first. PauseSoftware is a separate abort-aware wait that shares no state with the rest.
 */
#include "core/UserAgents.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace tessaly {

const QStringList& UserAgents::list() {
  // A function-local static is built once, on the first call, and C++ guarantees that first build
  // is thread-safe; every caller gets a reference to the same list.
  static const QStringList agents = {
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/132.0.0.0 Safari/537.36"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/132.0.0.0 Safari/537.36 Edg/131.0.2903.86"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; Xbox; Xbox One) AppleWebKit/537.36 (KHTML, like "
                     "Gecko) Chrome/132.0.0.0 Safari/537.36 Edge/44.18363.8131"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:134.0) Gecko/20100101 Firefox/134.0"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:128.0) Gecko/20100101 Firefox/128.0"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/132.0.0.0 Safari/537.36 OPR/116.0.0.0"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; WOW64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/132.0.0.0 Safari/537.36 OPR/116.0.0.0"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/133.0.0.0 Safari/537.36"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/134.0.0.0 Safari/537.36"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:128.0) Gecko/20100101 Firefox/128.0"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:135.0) Gecko/20100101 Firefox/135.0"),
      QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/133.0.0.0 Safari/537.36 Edg/133.0.0.0"),
  };
  return agents;
}

QString UserAgents::random() {
  const QStringList& agents = list();
  // QRandomGenerator::global() is thread-safe, which the workers rely on.
  return agents.at(int(QRandomGenerator::global()->bounded(qsizetype(agents.size()))));
}

QStringList parseUserAgentList(const QString& text) {
  QStringList out;
  const QChar quote = QLatin1Char('"');
  qsizetype pos = 0;
  // Quotes are paired strictly in order: for the text ["a", " b ", ""] the pairs give "a", "b" and
  // an empty item that is dropped.
  while (true) {
    const qsizetype open = text.indexOf(quote, pos);
    if (open < 0) break;
    const qsizetype close = text.indexOf(quote, open + 1);
    if (close < 0) break;  // a dangling quote opens no string
    const QString item = text.mid(open + 1, close - open - 1).trimmed();
    if (!item.isEmpty()) out << item;
    pos = close + 1;
  }
  return out;
}

void GetUserAgents2(QStringList& aList, const std::function<QString()>& fetch) {
  // An empty std::function gives the empty text, so the list ends up empty rather than the call
  // failing.
  const QString text = fetch ? fetch() : QString();
  aList = parseUserAgentList(text);
  std::sort(aList.begin(), aList.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

qint64 userAgentVersionScore(const QString& entry) {
  // The appended blank means the version after the last "/" also ends at a blank.
  const QString s = entry + QLatin1Char(' ');
  qint64 score = 0;
  qsizetype slash = s.indexOf(QLatin1Char('/'));
  while (slash >= 0) {
    const qsizetype blank = s.indexOf(QLatin1Char(' '), slash + 1);
    // Every "/" counts, not only the browser's: for "Mozilla/5.0 (...) Gecko/20100101
    // Firefox/134.0" the parts give 50 + 20100101 + 1340 = 20101491, more than a Chrome entry's 50
    // + 53736 + 132000 + 53736 = 239522, so entries carrying a Gecko date rank above the others.
    QString part = s.mid(slash + 1, blank - slash - 1).trimmed();
    part.remove(QLatin1Char('.'));
    bool ok = false;
    // A part with no digits, or with letters left in it, fails toLongLong and adds nothing.
    const qint64 value = part.toLongLong(&ok);
    if (ok) score += value;
    // Searching from just after the current "/" moves on to the next one; the loop stops when
    // indexOf returns -1.
    slash = s.indexOf(QLatin1Char('/'), slash + 1);
  }
  return score;
}

namespace {

QStringList words(const QString& commaList) {
  QStringList out;
  for (const QString& w : commaList.split(QLatin1Char(','))) {
    const QString t = w.trimmed().toLower();
    // A blank word would match every entry and, in the exclusion list, exclude every entry.
    if (!t.isEmpty()) out << t;
  }
  return out;
}

}  // namespace

QString GetUserAgentFromList2(const QStringList& browserUserAgents, const QString& MustContain,
                              const QString& MustNotContain) {
  std::vector<std::pair<qint64, QString>> scored;
  scored.reserve(size_t(browserUserAgents.size()));
  for (const QString& raw : browserUserAgents) {
    const QString entry = raw.trimmed();
    scored.emplace_back(userAgentVersionScore(entry), entry);
  }
  // stable_sort with a strict greater-than keeps the list order among equal scores, so the earlier
  // of two tied entries is tried first.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  const QStringList must = words(MustContain);
  const QStringList mustNot = words(MustNotContain);
  // With no words in MustContain, all_of over the empty list is true, so only the exclusion words
  // filter the entries.
  for (const auto& [score, entry] : scored) {
    const QString lower = entry.toLower();
    const bool hasAll = std::all_of(must.begin(), must.end(), [&](const QString& w) { return lower.contains(w); });
    const bool hasNone =
        std::none_of(mustNot.begin(), mustNot.end(), [&](const QString& w) { return lower.contains(w); });
    if (hasAll && hasNone) return entry;
  }
  return {};
}

qint64 PauseSoftware(int seconds, const std::atomic<int>& myabort, const std::function<void()>& processEvents) {
  QElapsedTimer clock;
  clock.start();
  const qint64 limitMs = qint64(seconds) * 1000;
  qint64 polls = 0;
  // When the flag already reads 1 the loop body never runs and 0 polls are returned.
  while (myabort.load() != 1) {
    ++polls;
    // processEvents runs on the calling thread at polls 1024, 2048 and so on, never on the first
    // poll.
    if (polls % 1024 == 0 && processEvents) processEvents();
    // A limit of zero or less seconds ends the wait after the first poll.
    if (clock.elapsed() >= limitMs) break;
    // Give the other core's work a chance; the wait is measured by the clock, not by the polls.
    std::this_thread::yield();
  }
  return polls;
}

}  // namespace tessaly
