#pragma once
// The tracking history: saved searches, their runs and what each run saw, kept in one SQLite file
// in the data folder (or, for a team, one PostgreSQL database) through Qt SQL.
//
// A run is written whole or not at all: its claim row is stored first (status "running"), its
// observations and outcome later in one transaction. A process that dies in between leaves only
// the claim, which the next open marks failed once its owner is gone. Claims are taken under the
// database's write lock, so two schedulers starting at once never run one query twice.
//
// Every failure leaves error() naming the store's file and saying what to do; nothing already
// stored is touched by a failed write.
#include "tracking/TrackingTypes.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace tessaly {
class AppSettings;
class SecretStore;
}

namespace tessaly::tracking {

struct SavedQuery {
  qint64 id = 0;
  QString name;
  QString tool;              // the command words of the tool that runs it ("pins search")
  QString json;              // the search itself as a JSON object, kept as written
  qint64 intervalSeconds = 0;  // 0: run only on request
};

struct RunInfo {
  qint64 id = 0;
  qint64 queryId = 0;
  QDateTime started, ended;  // ended is invalid while running
  RunStatus status = RunStatus::Running;
  QString summary;
  QString owner;  // "host:pid" of the process that claimed it
};

// One run's view of one item; seen is false for a run that did not list it.
struct HistoryPoint {
  qint64 runId = 0;
  QDateTime started;
  RunStatus status = RunStatus::Ok;
  bool seen = false;
  int rank = 0;
  Figures figures;
  bool mine = false;
};

// A claimed run of a due query.
struct ClaimedRun {
  qint64 queryId = 0;
  qint64 runId = 0;
};

class HistoryStore {
public:
  static constexpr int kSchemaVersion = 3;
  // How long a write waits for another writer before giving up as "locked".
  static constexpr int kDefaultBusyTimeoutMs = 10000;
  // A claim by another machine older than this is taken for dead.
  static constexpr qint64 kForeignClaimLifetimeSeconds = 24 * 3600;

  HistoryStore();
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // TESSALY_HISTORY_URL, then the "HistoryUrl" setting, then "History.sqlite" in the data folder.
  static QString defaultLocation(const AppSettings& settings);

  void setBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }
  // For a PostgreSQL location; the URL may also carry one, and libpq reads PGPASSWORD.
  void setPassword(const QString& password) { password_ = password; }
  // Opens defaultLocation(settings). A PostgreSQL address that carries no password takes the one
  // kept in `secrets` (the keychain); the keychain is asked only then, so a SQLite store never
  // wakes it. Without one there, libpq still reads PGPASSWORD and ~/.pgpass.
  bool openConfigured(const AppSettings& settings, SecretStore* secrets);
  // A postgresql:// address without its password, for settings files and messages; any other
  // location as it is. `password` receives what was taken out.
  static QString withoutPassword(const QString& location, QString* password = nullptr);

  // A file path (SQLite, created when missing) or postgresql://user@host[:port]/database. Brings
  // the schema up to `upToVersion` (older versions exist only for the migration tests) and marks
  // runs whose process is gone as failed.
  bool open(const QString& location, int upToVersion = kSchemaVersion);
  void close();
  bool isOpen() const { return db_.isOpen(); }
  bool isPostgres() const { return postgres_; }
  bool isReadOnly() const { return readOnly_; }
  // The location as given, password and all: for reopening it, never for showing it.
  const QString& location() const { return location_; }
  // The location for messages, logs and windows: a postgresql:// address with its user and host
  // but never its password; a file path as it is.
  QString shownLocation() const { return fileText(); }
  const QString& error() const { return error_; }
  int schemaVersion();
  // The connection, for maintenance and tests; its statements bypass the store's rules.
  QSqlDatabase database() const { return db_; }

  // Saved searches. A name is unique; adding an existing one fails.
  std::optional<qint64> addQuery(const SavedQuery& query);
  std::optional<SavedQuery> query(const QString& name);
  QList<SavedQuery> queries();
  // The query, its runs and their observations; items stay (other queries may share them).
  bool removeQuery(const QString& name);

  // Claims one run of a query on request. Fails while another live run of it is in progress.
  std::optional<qint64> beginRun(qint64 queryId, const QDateTime& now = QDateTime::currentDateTimeUtc());
  // Claims a run of every query that is not running now and is due: it never ran, its last
  // attempt did not end ok (failed, stopped, interrupted), or its interval has passed since that
  // ok run started. The claims are taken atomically, so a second caller gets none of these. A
  // claim has not begun until startRun(); one whose process ends before that goes back unclaimed.
  std::optional<QList<ClaimedRun>> claimDueRuns(const QDateTime& now = QDateTime::currentDateTimeUtc());
  // Marks a claimed run as begun: from now on a process that dies leaves it "interrupted". Fails
  // when the claim is no longer this process's (its search was removed, another took it over).
  bool startRun(qint64 runId, const QDateTime& now = QDateTime::currentDateTimeUtc());
  // Gives a claim that has not begun back: the search is due again as if never claimed.
  bool releaseClaim(qint64 runId);
  // Stores the run's items and outcome in one transaction; `progress` hears the count stored
  // every few hundred items. Only this process's claim is finished, and only for the search it
  // was claimed for. A PostgreSQL connection lost on the way is opened again once. On failure
  // nothing of the items is kept and, when the store can still be written, the run is marked
  // failed with the reason.
  bool finishRun(qint64 runId, RunStatus status, const QString& summary, const QList<Observation>& items,
                 const std::function<void(int)>& progress = {}, const QDateTime& now = QDateTime::currentDateTimeUtc());
  // Marks "running" runs whose owner process is gone as failed; the count marked.
  int recoverInterrupted(const QDateTime& now = QDateTime::currentDateTimeUtc());

  // Runs of a query, oldest first.
  QList<RunInfo> runs(qint64 queryId);
  // The runs that have ended (ok, failed or stopped), oldest first: the ones a diff can compare.
  QList<RunInfo> finishedRuns(qint64 queryId);
  std::optional<RunInfo> run(qint64 runId);
  std::optional<Snapshot> snapshot(qint64 runId);
  // The item over every finished run of the query, oldest first.
  std::optional<QList<HistoryPoint>> history(qint64 queryId, ItemKind kind, const QString& key);

  // "host:pid" of this process.
  static QString ownerTag();

private:
  // Why the last statement failed, where the caller's next step depends on it.
  enum class Fault { None, Locked, Lost };

  bool fail(const QString& message);
  QString masked(QString text) const;
  bool setLockWait(int ms);
  bool reconnect();
  template <typename Step>
  auto withReconnect(Step step) -> decltype(step());
  std::optional<qint64> beginRunOnce(qint64 queryId, const QDateTime& now);
  std::optional<QList<ClaimedRun>> claimDueRunsOnce(const QDateTime& now);
  bool finishRunOnce(qint64 runId, RunStatus status, const QString& summary, const QList<Observation>& items,
                     const std::function<void(int)>& progress, const QDateTime& now);
  bool checkClaim(qint64 runId, const QString& doing);
  bool failSql(const QString& doing, const QSqlError& err);
  bool exec(QSqlQuery& q, const QString& doing);
  bool execSql(const QString& sql, const QString& doing);
  bool beginWrite();
  bool commit(const QString& doing);
  void rollback();
  std::optional<int> readVersion();
  bool migrate(int from, int to);
  int recoverLocked(qint64 nowSecs);
  bool ownerGone(const QString& owner, qint64 startedSecs, qint64 nowSecs) const;
  QString fileText() const;

  QSqlDatabase db_;
  QString connection_;
  QString location_;
  QString password_;
  QString error_;
  bool postgres_ = false;
  bool readOnly_ = false;
  int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
  Fault fault_ = Fault::None;
  QHash<qint64, qint64> claims_;  // run id -> query id, of the claims this store took
  QHash<std::pair<int, QString>, qint64> itemIds_;  // committed items only
};

}  // namespace tessaly::tracking
