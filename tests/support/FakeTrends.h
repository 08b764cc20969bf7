#pragma once
// A fake trends site on FakeServer, under a path prefix ("/trends") as a host setting may carry
// one: "/prefix_match/", "/latest_available_date/", "/top_trends_filtered/", "/metrics/" and
// "/related_terms/" answering in the site's shapes, made up from the query unless a test scripts
// them. The top-trends and metrics pages come wrapped in "<pre>" as a browser shows JSON (or bare,
// or in a "div"). Every request is recorded as it arrived.
#include "FakeServer.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <string>

namespace tessaly::test {

// One term of an answer: its name as the site spells it and its count list as written between
// the brackets ("10,20,30", "", "7,\"x\",9").
struct FakeTerm {
  QString term;
  QString counts;
};

class FakeTrends {
public:
  enum class Wrap { Bare, Pre, Div };

  FakeTrends();

  FakeServer& server() { return server_; }
  // The trends host setting clients use: "http://127.0.0.1:PORT/trends".
  QString root() const { return server_.baseUrl() + QStringLiteral("/trends"); }

  // Scripted answers, by the decoded query, request term or term.
  void setPrefixTerms(const QString& query, const QList<FakeTerm>& terms);
  void setRelatedTerms(const QString& keyword, const QList<FakeTerm>& terms);
  void setTopTerms(const QStringList& terms) { QMutexLocker l(&mutex_); topTerms_ = terms; }
  // Weekly counts of a term in "/metrics/", oldest first; an empty list answers "counts":[].
  void setMetrics(const QString& term, const QList<qint64>& counts);
  void setLatestDate(const QString& date) { QMutexLocker l(&mutex_); latestDate_ = date; }
  // How "/top_trends_filtered/" and "/metrics/" are wrapped (Pre unless set).
  void setWrap(Wrap wrap) { QMutexLocker l(&mutex_); wrap_ = wrap; }
  // Every one of the five pages comes as the signed-in browser hands it over: the answer as the
  // text of a "pre" element in the page's source.
  void setBrowserPages(bool on) { QMutexLocker l(&mutex_); browser_ = on; }
  // How the answers are written. Captures of the site show each term object with "counts" before
  // "term" and a "hasPrediction" member, the prefix and related answers as a bare array of those
  // objects, and blanks after ":" and "," or one member a line; the tidy form is the default.
  struct Writing {
    bool countsFirst = false;
    bool bareArrays = false;
    bool spaced = false;
    bool pretty = false;
  };
  void setWriting(const Writing& writing) { QMutexLocker l(&mutex_); writing_ = writing; }
  // Every request to `path` (e.g. "/metrics/") answers this status with an error page.
  void setStatus(const std::string& path, int status);

  // Request targets (path and query) as they arrived, in order, and the decoded parameters.
  QStringList targets() const;
  QStringList params(const std::string& path, const std::string& name) const;
  int requests(const std::string& path) const;

  // What the site answers for a query nobody scripted: the query itself, the query plus
  // " ideas", and "trending now", which every answer shares.
  static QList<FakeTerm> madeUpPrefix(const QString& query);
  static QList<FakeTerm> madeUpRelated(const QString& keyword);
  // Fifty-two weekly counts for a term nobody scripted, rising from the term's length.
  static QList<qint64> madeUpMetrics(const QString& term);

private:
  FakeResponse wrapped(const std::string& json) const;
  // The tidy answer with the blanks and line breaks of the current writing.
  std::string written(const std::string& json) const;
  std::string termList(const QList<FakeTerm>& terms) const;
  // A prefix or related answer: the term list inside `head` ... "}" unless bare arrays are written.
  std::string termAnswer(const std::string& head, const QList<FakeTerm>& terms) const;
  // A page that is wrapped only when the fake plays the browser.
  FakeResponse page(const std::string& json) const;
  FakeResponse failureOr(const std::string& path) const;

  FakeServer server_;
  mutable QMutex mutex_;
  QMap<QString, QList<FakeTerm>> prefix_, related_;
  QMap<QString, QList<qint64>> metrics_;
  QStringList topTerms_{QStringLiteral("summer nails"), QStringLiteral("Beach Outfits"),
                        QStringLiteral("quiet term")};
  QString latestDate_ = QStringLiteral("2024-05-19");
  Wrap wrap_ = Wrap::Pre;
  bool browser_ = false;
  Writing writing_;
  QMap<std::string, int> statuses_;
};

}  // namespace tessaly::test
