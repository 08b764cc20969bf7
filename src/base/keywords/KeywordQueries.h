#pragma once
// The keyword generator's inputs turned into requests: the seeds of the seed box, the partial
// queries of each search range, and the autosuggest address of one query. Pure functions, so the
// lists and addresses are tested as texts.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tessaly {

// The items of SearchRangeCB, by index.
enum class SearchRange : int {
  After = 0,        // "a - z, 0 - 9 (after seed keyword)"
  Before = 1,       // "... (before seed keyword)"
  BeforeAfter = 2,  // "... (before AND after seed keyword)"
  TwoAfter = 3,     // "aa-zz (after seed keyword - takes much longer)"
};

// The combo box's item texts in index order.
const QStringList& searchRangeItems();

// The seed box's text cut into seeds: without a comma the trimmed text is the one seed; with
// commas every piece is trimmed and empty pieces are dropped.
QStringList SplitSeeds(const QString& text);

// Every query of a run, seed by seed in input order: seeds lower-cased and trimmed, empty ones
// skipped; a seed holding "*" has each "*" replaced by each suffix whatever the range. Not
// de-duplicated. `suffixes` is SearchExt ("", "a".."z", "0".."9").
QStringList BuildKeywordQueries(const QStringList& seeds, SearchRange range, const QStringList& suffixes);

// The run's cache-breaker: the local clock reading counted as if it were UTC, in whole seconds.
qint64 KeywordTimeStamp();

// The query as it travels inside the request's JSON text: JSON-escaped, then percent-encoded as a
// whole, blanks as "%20". Plain letters, digits and blanks give the usual "dog%20a"; "&", "#", "+"
// or quotes in a seed cannot cut the address or the JSON short.
QString EncodeTypeaheadTerm(const QString& query);

// The autosuggest request of one query (AdvancedTypeaheadResource).
QString TypeaheadUrl(const QString& root, const QString& query, qint64 timeStamp);

}  // namespace tessaly
