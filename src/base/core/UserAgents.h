#pragma once
// The browser user agents the fetchers and the embedded browsers present: a fixed desktop list
// for the fetchers and a list loaded from the web from which the browsers pick the newest match.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace tessaly {

class UserAgents {
public:
  // The twelve desktop strings in their fixed order (one occurs twice, so it is drawn twice as often).
  static const QStringList& list();
  // A uniformly drawn entry of list(); safe to call from any thread.
  static QString random();
};

// Reads every double-quoted string of `text` (a JSON array of user agents), trimmed, empty ones
// skipped, in the order they stand.
QStringList parseUserAgentList(const QString& text);

// Clears `aList`, fills it from the text `fetch` returns (normally MyScraper of the public list's
// address) and sorts it case-insensitively. An empty answer leaves `aList` empty.
void GetUserAgents2(QStringList& aList, const std::function<QString()>& fetch);

// The sum, over every "/" of the entry, of the version after it with its dots removed
// ("Chrome/132.0.0.0" adds 132000); parts that are not whole numbers add 0.
qint64 userAgentVersionScore(const QString& entry);

// The highest-scoring entry of `browserUserAgents` (trimmed) that contains every word of the
// comma-separated `MustContain` and none of `MustNotContain`, case-insensitively; empty when none.
QString GetUserAgentFromList2(const QStringList& browserUserAgents, const QString& MustContain,
                              const QString& MustNotContain);

// Waits `seconds`, polling `myabort` and leaving as soon as it reads 1; calls `processEvents`
// once every 1024 polls so the window stays live. Returns the number of polls made (0 when the
// flag was already raised).
qint64 PauseSoftware(int seconds, const std::atomic<int>& myabort, const std::function<void()>& processEvents);

}  // namespace tessaly
