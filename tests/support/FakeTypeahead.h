#pragma once
// Pinterest's autosuggest service (AdvancedTypeaheadResource) on a FakePinterest: answers shaped
// like the real service's, made up from the term unless a test scripts them, plus the answers
// the generator must survive (empty, an HTML page, 404, 500, suggestions holding "<"), and
// per-term latency for runs that overlap their requests.
#include "FakePinterest.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace tessaly::test {

enum class TypeaheadFault {
  None,
  Empty,        // 200 with an empty body
  Html,         // a sign-in page instead of JSON
  NotFound,     // 404
  ServerError,  // 500
  Markup,       // the suggestions hold "<" (plain and as "\u003c")
};

class FakeTypeahead {
public:
  static constexpr const char* path = "/resource/AdvancedTypeaheadResource/get/";

  // Registers the route on `site`'s server; `site` must outlive this object's use.
  explicit FakeTypeahead(FakePinterest& site);

  // The suggestions (as the service spells them) for a term as the service receives it.
  void setSuggestions(const QString& term, const QStringList& suggestions);
  void setFault(const QString& term, TypeaheadFault fault);
  // Milliseconds before each answer, by term (e.g. varied, so answers arrive out of order).
  void setDelay(std::function<int(const QString& term)> delay);

  // Terms in arrival order.
  QStringList terms() const;
  int requests() const;

  // What the service suggests for a term nobody scripted: four phrases in mixed case, one a
  // repeat within the answer, one ("Dog Toys") shared by every answer, one with a "\u" escape.
  static QStringList madeUpSuggestions(const QString& term);
  // A whole answer as the service sends it, suggestions JSON-escaped with non-ASCII as "\u".
  static std::string answer(const QString& term, const QStringList& suggestions);

private:
  FakeResponse handle(const FakeRequest& request);

  mutable QMutex mutex_;
  QHash<QString, QStringList> scripted_;
  QHash<QString, TypeaheadFault> faults_;
  std::function<int(const QString&)> delay_;
  QStringList terms_;
};

}  // namespace tessaly::test
