/*
 * Serves five fake trends endpoints under "/trends" on a FakeServer, building each JSON answer by
 * string concatenation from scripted data or from the static made-up generators. Every route first
 * asks failureOr for a scripted error status. It then builds a tidy answer, which written
 * reformats with blanks or line breaks and wrapped escapes and embeds in HTML. All scripted state
 * sits behind one non-recursive QMutex. Handlers run on the server's worker threads while tests
 * call the setters, so helpers copy what they need under the lock and release it before calling
 * other helpers that lock it again.
 */
#include "FakeTrends.h"

#include <QDate>

#include <algorithm>

namespace tessaly::test {

namespace {

// Escapes only quotes and backslashes; every other character, control characters included, passes
// through unchanged.
std::string jsonText(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c == u'"') out += QStringLiteral("\\\"");
    else if (c == u'\\') out += QStringLiteral("\\\\");
    else out += c;
  }
  return out.toStdString();
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string FakeTrends::termList(const QList<FakeTerm>& terms) const {
  // The setting is copied under the lock, which is released before the string is built.
  bool countsFirst = false;
  {
    QMutexLocker l(&mutex_);
    countsFirst = writing_.countsFirst;
  }
  std::string out = "[";
  for (qsizetype i = 0; i < terms.size(); ++i) {
    if (i) out += ",";
    const std::string term = "\"term\":\"" + jsonText(terms.at(i).term) + "\"";
    // The count list is pasted raw between brackets, so a scripted "7,\"x\",9" reaches the client
    // unchanged. In tidy form, term "a" with counts "1,2" at index 0 gives
    // {"term":"a","counts":[1,2],"rank":1,"growth":[1.5,2]}; in counts-first form hasPrediction
    // alternates false, true by index.
    const std::string counts = "\"counts\":[" + terms.at(i).counts.toStdString() + "]";
    // The members around "term" and the counts are ones the client must step over.
    if (countsFirst)
      out += "{" + counts + "," + term + ",\"hasPrediction\":" + (i % 2 ? "true" : "false") + "}";
    else
      out += "{" + term + "," + counts + ",\"rank\":" + std::to_string(i + 1) + ",\"growth\":[1.5,2]}";
  }
  return out + "]";
}

std::string FakeTrends::termAnswer(const std::string& head, const QList<FakeTerm>& terms) const {
  bool bare = false;
  {
    QMutexLocker l(&mutex_);
    bare = writing_.bareArrays;
  }
  // The head carries the opening "{" and the member name, and the closing "}" is added here; bare
  // mode drops both.
  return bare ? termList(terms) : head + termList(terms) + "}";
}

std::string FakeTrends::written(const std::string& json) const {
  Writing w;
  {
    QMutexLocker l(&mutex_);
    w = writing_;
  }
  // With neither flag set, the tidy text comes back untouched; with either flag set, every ":"
  // outside strings becomes ": ".
  if (!w.spaced && !w.pretty) return json;
  std::string out;
  int depth = 0;
  // Characters inside strings are copied verbatim, and escaped tracks a backslash so that an
  // escaped quote does not end the string.
  bool inString = false, escaped = false;
  // Indentation is two spaces per level, and depth is clamped at zero so unbalanced input cannot
  // give a negative size.
  const auto newLine = [&] { out += "\n" + std::string(std::size_t(2 * std::max(depth, 0)), ' '); };
  for (char c : json) {
    if (inString) {
      out += c;
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; out += c; break;
      // Pretty mode breaks the line after openers and commas and before closers. {"a":[1,2]}
      // becomes "{", then "a": [ indented two spaces, 1, and 2 indented four, then "]" at two
      // spaces and "}" at none.
      case '{': case '[': out += c; ++depth; if (w.pretty) newLine(); break;
      case '}': case ']': --depth; if (w.pretty) newLine(); out += c; break;
      // In spaced mode alone, each comma is followed by a blank instead of a line break.
      case ',': out += c; if (w.pretty) newLine(); else out += ' '; break;
      case ':': out += ": "; break;
      default: out += c;
    }
  }
  return out;
}

FakeTrends::FakeTrends() {
  server_.route("/trends/prefix_match/", [this](const FakeRequest& r) {
    // failureOr answers 200 unless a status is scripted for the path, so only a non-200 result
    // cuts the route short; the keys are paths without "/trends".
    if (auto f = failureOr("/prefix_match/"); f.status != 200) return f;
    const QString query = qs(r.param("query"));
    QList<FakeTerm> terms;
    {
      QMutexLocker l(&mutex_);
      // The copy is taken under the lock; the made-up generators are static and touch no state.
      terms = prefix_.contains(query) ? prefix_.value(query) : madeUpPrefix(query);
    }
    // page wraps only when browser pages are on, unlike the top-trends and metrics routes, which
    // always go through wrapped.
    return page(termAnswer("{\"status\":\"ok\",\"data\":", terms));
  });
  server_.route("/trends/related_terms/", [this](const FakeRequest& r) {
    if (auto f = failureOr("/related_terms/"); f.status != 200) return f;
    const QString keyword = qs(r.param("requestTerm"));
    QList<FakeTerm> terms;
    {
      QMutexLocker l(&mutex_);
      terms = related_.contains(keyword) ? related_.value(keyword) : madeUpRelated(keyword);
    }
    return page(termAnswer("{\"request_term\":\"" + jsonText(keyword) + "\",\"related\":", terms));
  });
  server_.route("/trends/latest_available_date/", [this](const FakeRequest&) {
    if (auto f = failureOr("/latest_available_date/"); f.status != 200) return f;
    std::string json;
    {
      QMutexLocker l(&mutex_);
      // latestDate_ is pasted in unescaped and unchecked.
      json = "{\"Date\":\"" + latestDate_.toStdString() + "\",\"lag_days\":3}";
    }
    return page(json);
  });
  server_.route("/trends/top_trends_filtered/", [this](const FakeRequest&) {
    if (auto f = failureOr("/top_trends_filtered/"); f.status != 200) return f;
    QStringList terms;
    bool countsFirst = false;
    {
      QMutexLocker l(&mutex_);
      terms = topTerms_;
      countsFirst = writing_.countsFirst;
    }
    std::string json = "{\"trends\":[";
    for (qsizetype i = 0; i < terms.size(); ++i) {
      if (i) json += ",";
      // The member name is capitalized and the value is padded with a blank on each side, so a
      // client must trim it: "Term": " summer nails ".
      const std::string term = "\"Term\": \" " + jsonText(terms.at(i)) + " \"";
      const std::string rank = "\"rank\":" + std::to_string(i + 1);
      json += "{" + (countsFirst ? rank + "," + term : term + "," + rank) + "}";
    }
    return wrapped(json + "]}");
  });
  server_.route("/trends/metrics/", [this](const FakeRequest& r) {
    if (auto f = failureOr("/metrics/"); f.status != 200) return f;
    // Terms arrive comma-separated in one parameter, and empty pieces are dropped, so "a,,b" asks
    // for two terms.
    const QStringList terms = qs(r.param("terms")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // A missing or non-ISO end_date falls back to a fixed date.
    QDate end = QDate::fromString(qs(r.param("end_date")), Qt::ISODate);
    if (!end.isValid()) end = QDate(2024, 5, 19);
    bool countsFirst = false;
    {
      QMutexLocker l(&mutex_);
      countsFirst = writing_.countsFirst;
    }
    std::string json = "{\"metrics\":[";
    for (qsizetype i = 0; i < terms.size(); ++i) {
      QList<qint64> counts;
      {
        QMutexLocker l(&mutex_);
        counts = metrics_.contains(terms.at(i)) ? metrics_.value(terms.at(i)) : madeUpMetrics(terms.at(i));
      }
      if (i) json += ",";
      std::string weeks = "\"counts\":[";
      for (qsizetype k = 0; k < counts.size(); ++k) {
        if (k) weeks += ",";
        // Weeks count back from the end date so that the last count falls on it: three counts with
        // end date E are dated E-14, E-7 and E.
        const QDate week = end.addDays(-7 * (counts.size() - 1 - k));
        const std::string date = "\"date\":\"" + week.toString(Qt::ISODate).toStdString() + "\"";
        const std::string count = "\"normalizedCount\":" + std::to_string(counts.at(k));
        weeks += "{" + (countsFirst ? count + "," + date : date + "," + count) + ",\"absolute\":\"n/a\"}";
      }
      weeks += "]";
      const std::string term = "\"term\":\"" + jsonText(terms.at(i)) + "\"";
      // The country parameter is echoed unescaped; a missing one gives an empty string.
      const std::string country = ",\"country\":\"" + r.param("country") + "\"";
      json += "{" + (countsFirst ? weeks + "," + term : term + "," + weeks) + country + "}";
    }
    return wrapped(json + "]}");
  });
}

FakeResponse FakeTrends::page(const std::string& json) const {
  {
    QMutexLocker l(&mutex_);
    if (!browser_) {
      // The lock is released before written is called, because written locks mutex_ itself and
      // holding it here would deadlock the non-recursive QMutex.
      l.unlock();
      return FakeResponse::text(written(json), "application/json");
    }
  }
  return wrapped(json);
}

FakeResponse FakeTrends::wrapped(const std::string& tidy) const {
  // written takes the lock itself, so it runs before the lock below is taken.
  const std::string raw = written(tidy);
  // The page source a browser hands over holds the answer as markup text, in which "&", "<" and
  // ">" are written as character references.
  std::string json;
  json.reserve(raw.size());
  for (char c : raw) {
    // For example, a<b&c becomes a&lt;b&amp;c, while quotes pass through unchanged.
    if (c == '&') json += "&amp;";
    else if (c == '<') json += "&lt;";
    else if (c == '>') json += "&gt;";
    else json += c;
  }
  QMutexLocker l(&mutex_);
  // Browser pages always use Pre, whatever wrap_ says.
  switch (browser_ ? Wrap::Pre : wrap_) {
    case Wrap::Bare: return FakeResponse::text(json, "application/json");
    case Wrap::Pre:
      return FakeResponse::text("<html><head><meta name=\"color-scheme\" content=\"light dark\"></head><body>"
                                "<pre style=\"word-wrap: break-word; white-space: pre-wrap;\">" +
                                    json + "</pre></body></html>",
                                "text/html; charset=utf-8");
    case Wrap::Div:
      return FakeResponse::text("<html><body><div hidden=\"true\">" + json + "</div></body></html>",
                                "text/html; charset=utf-8");
  }
  return {};
}

FakeResponse FakeTrends::failureOr(const std::string& path) const {
  QMutexLocker l(&mutex_);
  // A path with no scripted status gives 200, and that 200 carries no body because callers read
  // only its status.
  const int status = statuses_.value(path, 200);
  if (status == 200) return FakeResponse::withStatus(200);
  return FakeResponse::withStatus(status, "<html><body>Something went wrong</body></html>");
}

void FakeTrends::setPrefixTerms(const QString& query, const QList<FakeTerm>& terms) {
  QMutexLocker l(&mutex_);
  prefix_.insert(query, terms);
}

void FakeTrends::setRelatedTerms(const QString& keyword, const QList<FakeTerm>& terms) {
  QMutexLocker l(&mutex_);
  related_.insert(keyword, terms);
}

void FakeTrends::setMetrics(const QString& term, const QList<qint64>& counts) {
  QMutexLocker l(&mutex_);
  metrics_.insert(term, counts);
}

void FakeTrends::setStatus(const std::string& path, int status) {
  QMutexLocker l(&mutex_);
  statuses_.insert(path, status);
}

QStringList FakeTrends::targets() const {
  QStringList out;
  for (const FakeRequest& r : server_.requests()) out << qs(r.target);
  return out;
}

QStringList FakeTrends::params(const std::string& path, const std::string& name) const {
  QStringList out;
  for (const FakeRequest& r : server_.requests())
    if (r.path == "/trends" + path) out << qs(r.param(name));
  return out;
}

int FakeTrends::requests(const std::string& path) const { return server_.requestCount("/trends" + path); }

QList<FakeTerm> FakeTrends::madeUpPrefix(const QString& query) {
  // n is the length of the trimmed query. "cat" yields "cat" with counts 10,20,30,3, "cat ideas"
  // with 3,5, and "trending now" with 50,50,50; an empty or blank query gives no terms.
  const QString q = query.trimmed();
  if (q.isEmpty()) return {};
  const QString n = QString::number(q.size());
  return {{q, QStringLiteral("10,20,30,") + n}, {q + QStringLiteral(" ideas"), n + QStringLiteral(",5")},
          {QStringLiteral("trending now"), QStringLiteral("50,50,50")}};
}

QList<FakeTerm> FakeTrends::madeUpRelated(const QString& keyword) {
  const QString k = keyword.trimmed();
  if (k.isEmpty()) return {};
  // For example, "cat" gives "cat diy" with counts 4,8 and "Cozy cat" with 1,2.
  return {{k + QStringLiteral(" diy"), QStringLiteral("4,8")}, {QStringLiteral("Cozy ") + k, QStringLiteral("1,2")}};
}

QList<qint64> FakeTrends::madeUpMetrics(const QString& term) {
  QList<qint64> counts;
  // Counts run (length + k) mod 101, so they stay within 0..100; for "cat" they go 3, 4, and so on
  // up to 54.
  for (int k = 0; k < 52; ++k) counts << (term.size() + k) % 101;
  return counts;
}

}  // namespace tessaly::test
