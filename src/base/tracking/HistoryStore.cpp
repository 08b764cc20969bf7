#include "tracking/HistoryStore.h"

#include "core/AppSettings.h"
#include "core/SecretStore.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numeric>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace tessaly::tracking {

using namespace Qt::StringLiterals;

namespace {

// SQLite's primary result codes, as Qt's driver reports them in nativeErrorCode().
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADb = 26;

// One schema step per version. {ID} and {WITHOUT_ROWID} differ between the engines; the rest is
// the SQL both speak. Observations are the bulk of the file: integer keys, typed figure columns
// (NULL costs one header byte) and no row id keep each near 30 bytes.
QStringList schemaStep(int version) {
  switch (version) {
    case 1: {
      QString obs = u"CREATE TABLE observations (run_id BIGINT NOT NULL, item_id BIGINT NOT NULL, "
                    "item_rank INTEGER NOT NULL"_s;
      for (Figure f : allFigures())
        obs += u", "_s + QLatin1String(figureColumn(f)) + (isCount(f) ? u" BIGINT"_s : u" DOUBLE PRECISION"_s);
      obs += u", PRIMARY KEY (run_id, item_id)) {WITHOUT_ROWID}"_s;
      return {u"CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"_s,
              u"CREATE TABLE queries (id {ID}, name TEXT NOT NULL UNIQUE, tool TEXT NOT NULL, query TEXT NOT NULL, "
              "interval_s BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL)"_s,
              u"CREATE TABLE runs (id {ID}, query_id BIGINT NOT NULL, started BIGINT NOT NULL, ended BIGINT, "
              "status INTEGER NOT NULL, summary TEXT NOT NULL DEFAULT '')"_s,
              u"CREATE INDEX runs_by_query ON runs (query_id, id)"_s,
              u"CREATE TABLE items (id {ID}, kind INTEGER NOT NULL, key TEXT NOT NULL, "
              "label TEXT NOT NULL DEFAULT '', UNIQUE (kind, key))"_s,
              obs};
    }
    case 2:
      // "Mine" marks and the claim's owner, so a dead process's run can be told from a live one.
      return {u"ALTER TABLE observations ADD COLUMN mine INTEGER NOT NULL DEFAULT 0"_s,
              u"ALTER TABLE runs ADD COLUMN owner TEXT NOT NULL DEFAULT ''"_s,
              u"CREATE INDEX runs_by_status ON runs (status)"_s};
  }
  return {};
}

QString figureColumnList() {
  QStringList cols;
  for (Figure f : allFigures()) cols << QLatin1String(figureColumn(f));
  return cols.join(u", "_s);
}

QVariant figureValue(Figure f, const std::optional<double>& v) {
  if (isCount(f)) return v ? QVariant(qint64(std::llround(*v))) : QVariant(QMetaType::fromType<qint64>());
  return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> readFigure(const QSqlQuery& q, int column) {
  const QVariant v = q.value(column);
  if (v.isNull()) return std::nullopt;
  return v.toDouble();
}

QDateTime fromSecs(const QVariant& v) {
  return v.isNull() ? QDateTime() : QDateTime::fromSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

// Qt binds a null QString as SQL NULL; the text columns are NOT NULL.
QString text(const QString& s) { return s.isNull() ? QString(u""_s) : s; }

QString nextConnectionName() {
  static QAtomicInteger<int> counter;
  return u"tessaly-history-"_s + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

}  // namespace

HistoryStore::HistoryStore() = default;

HistoryStore::~HistoryStore() { close(); }

QString HistoryStore::defaultLocation(const AppSettings& settings) {
  const QString env = qEnvironmentVariable("TESSALY_HISTORY_URL").trimmed();
  if (!env.isEmpty()) return env;
  const QString setting = settings.value(setting::HistoryUrl).trimmed();
  if (!setting.isEmpty()) return setting;
  return settings.DataDir + u"History.sqlite"_s;
}

QString HistoryStore::ownerTag() {
  return QSysInfo::machineHostName() + u':' + QString::number(QCoreApplication::applicationPid());
}

namespace {
bool isPostgresUrl(const QUrl& url) { return url.scheme() == u"postgresql"_s || url.scheme() == u"postgres"_s; }
}  // namespace

QString HistoryStore::withoutPassword(const QString& location, QString* password) {
  QUrl url(location.trimmed());
  if (password) password->clear();
  if (!isPostgresUrl(url) || url.password().isEmpty()) return location.trimmed();
  if (password) *password = url.password();
  url.setPassword({});
  return url.toString();
}

bool HistoryStore::openConfigured(const AppSettings& settings, SecretStore* secrets) {
  const QString location = defaultLocation(settings);
  const QUrl url(location);
  if (secrets && isPostgresUrl(url) && url.password().isEmpty()) setPassword(secrets->read(kHistoryPasswordAccount));
  return open(location);
}

QString HistoryStore::fileText() const { return postgres_ ? withoutPassword(location_) : location_; }

bool HistoryStore::fail(const QString& message) {
  error_ = message;
  return false;
}

bool HistoryStore::failSql(const QString& doing, const QSqlError& err) {
  const QString where = u"The history store "_s + fileText();
  const QString detail = err.databaseText().isEmpty() ? err.text() : err.databaseText();
  if (!postgres_) {
    switch (err.nativeErrorCode().toInt() & 0xff) {
      case kSqliteNotADb:
        return fail(where + u" is not a database (is it a Tessaly history file?). It was left as it is."_s);
      case kSqliteReadOnly:
        return fail(where + u" is read-only, so "_s + doing +
                    u" could not be saved. Nothing stored was changed; give the file write permission."_s);
      case kSqliteFull:
        return fail(u"The disk holding the history store "_s + fileText() + u" is full, so "_s + doing +
                    u" was not stored. Nothing stored was changed; free some space and run again."_s);
      case kSqliteBusy:
      case kSqliteLocked:
        return fail(where + u" is locked by another program that is writing to it (waited "_s +
                    QString::number(busyTimeoutMs_ / 1000.0, 'g', 3) + u" s), so "_s + doing +
                    u" was not done. Nothing stored was changed; try again when it has finished."_s);
      case kSqliteCantOpen:
        return fail(where + u" cannot be opened: "_s + detail + u". Check the folder exists and is writable."_s);
    }
  }
  return fail(where + u": "_s + doing + u" failed: "_s + detail);
}

bool HistoryStore::exec(QSqlQuery& q, const QString& doing) {
  if (q.exec()) return true;
  return failSql(doing, q.lastError());
}

bool HistoryStore::execSql(const QString& sql, const QString& doing) {
  QSqlQuery q(db_);
  if (q.exec(sql)) return true;
  return failSql(doing, q.lastError());
}

// SQLite takes the write lock at once, so the checks a claim makes cannot go stale before its
// insert; PostgreSQL gets the same from a lock only claimers and migrations take.
bool HistoryStore::beginWrite() {
  if (!postgres_) return execSql(u"BEGIN IMMEDIATE"_s, u"taking the write lock"_s);
  if (!execSql(u"BEGIN"_s, u"starting a transaction"_s)) return false;
  if (execSql(u"SELECT pg_advisory_xact_lock(747365737361)"_s, u"taking the write lock"_s)) return true;
  rollback();
  return false;
}

bool HistoryStore::commit(const QString& doing) {
  if (execSql(u"COMMIT"_s, doing)) return true;
  const QString message = error_;
  rollback();
  error_ = message;
  return false;
}

void HistoryStore::rollback() {
  QSqlQuery q(db_);
  q.exec(u"ROLLBACK"_s);
}

bool HistoryStore::open(const QString& location, int upToVersion) {
  close();
  error_.clear();
  location_ = location;
  const QUrl url(location);
  postgres_ = isPostgresUrl(url);
  connection_ = nextConnectionName();
  if (postgres_) {
    if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s))
      return fail(u"The history store "_s + fileText() +
                  u" needs Qt's PostgreSQL driver (Debian package libqt6sql6-psql), which is not installed."_s);
    db_ = QSqlDatabase::addDatabase(u"QPSQL"_s, connection_);
    db_.setHostName(url.host().isEmpty() ? u"localhost"_s : url.host());
    if (url.port() > 0) db_.setPort(url.port());
    db_.setUserName(url.userName());
    db_.setPassword(url.password().isEmpty() ? password_ : url.password());
    db_.setDatabaseName(url.path().mid(1));
    db_.setConnectOptions(u"connect_timeout=10"_s);
  } else {
    if (!QSqlDatabase::isDriverAvailable(u"QSQLITE"_s))
      return fail(u"The history store "_s + location +
                  u" needs Qt's SQLite driver (Debian package libqt6sql6-sqlite), which is not installed."_s);
    const QFileInfo info(location);
    if (info.exists() && !info.isFile()) return fail(u"The history store "_s + location + u" is not a file."_s);
    readOnly_ = info.exists() && !info.isWritable();
    db_ = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection_);
    db_.setDatabaseName(location);
    QString options = u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(busyTimeoutMs_);
    if (readOnly_) options += u";QSQLITE_OPEN_READONLY"_s;
    db_.setConnectOptions(options);
  }
  if (!db_.open()) {
    failSql(u"opening it"_s, db_.lastError());
    close();
    return false;
  }
  const auto bail = [this] {
    const QString message = error_;
    close();
    error_ = message;
    return false;
  };
  // The schema is checked before anything is written, so a file of another program or of a newer
  // version is left byte for byte as it was.
  if (!postgres_ && !execSql(u"PRAGMA busy_timeout = "_s + QString::number(busyTimeoutMs_), u"opening it"_s))
    return bail();
  std::optional<int> version = readVersion();
  if (!version) return bail();
  if (*version > kSchemaVersion) {
    fail(u"The history store "_s + fileText() + u" was written by a newer version of Tessaly (schema "_s +
         QString::number(*version) + u"; this version reads up to "_s + QString::number(kSchemaVersion) +
         u"). It was left as it is; use the newer version."_s);
    return bail();
  }
  if (!postgres_) {
    QSqlQuery q(db_);
    if (!q.exec(u"PRAGMA journal_mode"_s)) return failSql(u"opening it"_s, q.lastError()), bail();
    const bool wal = q.next() && q.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0;
    q.finish();
    // Readers never wait for the writer, and a killed writer's half transaction is rolled back.
    if (!wal && !readOnly_ && !execSql(u"PRAGMA journal_mode = WAL"_s, u"opening it"_s)) return bail();
    if (!execSql(u"PRAGMA synchronous = NORMAL"_s, u"opening it"_s)) return bail();
  }
  if (*version < upToVersion) {
    if (readOnly_) {
      fail(u"The history store "_s + fileText() + u" is read-only and needs an upgrade to schema "_s +
           QString::number(upToVersion) + u"; give the file write permission."_s);
      return bail();
    }
    if (!beginWrite()) return bail();
    // Another process may have upgraded it while this one waited for the lock.
    version = readVersion();
    if (!version || !migrate(*version, upToVersion) || !commit(u"upgrading its schema"_s)) {
      rollback();
      return bail();
    }
  }
  if (!readOnly_) recoverInterrupted();
  error_.clear();
  return true;
}

std::optional<int> HistoryStore::readVersion() {
  // The first statement on a SQLite file reads its header: a file that is no database fails here.
  QSqlQuery list(db_);
  list.setForwardOnly(true);
  if (!list.exec(postgres_ ? u"SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"_s
                           : u"SELECT name FROM sqlite_master WHERE type = 'table'"_s)) {
    failSql(u"reading it"_s, list.lastError());
    return std::nullopt;
  }
  QStringList tables;
  while (list.next()) tables << list.value(0).toString();
  list.finish();
  if (!tables.contains(u"meta"_s, Qt::CaseInsensitive)) {
    if (tables.isEmpty()) return 0;
    fail(u"The history store "_s + fileText() +
         u" is a database of another program (it has tables but no Tessaly schema). It was left as it is."_s);
    return std::nullopt;
  }
  QSqlQuery q(db_);
  if (!q.exec(u"SELECT value FROM meta WHERE key = 'schema'"_s)) {
    failSql(u"reading its schema version"_s, q.lastError());
    return std::nullopt;
  }
  return q.next() ? q.value(0).toString().toInt() : 0;
}

bool HistoryStore::migrate(int from, int to) {
  for (int v = from + 1; v <= to; ++v) {
    for (QString sql : schemaStep(v)) {
      sql.replace(u"{ID}"_s, postgres_ ? u"BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s
                                       : u"INTEGER PRIMARY KEY"_s);
      sql.replace(u"{WITHOUT_ROWID}"_s, postgres_ ? QString() : u"WITHOUT ROWID"_s);
      if (!execSql(sql, u"upgrading its schema to version "_s + QString::number(v))) return false;
    }
  }
  QSqlQuery q(db_);
  q.prepare(from == 0 ? u"INSERT INTO meta (key, value) VALUES ('schema', ?)"_s
                      : u"UPDATE meta SET value = ? WHERE key = 'schema'"_s);
  q.addBindValue(QString::number(to));
  return exec(q, u"upgrading its schema"_s);
}

int HistoryStore::schemaVersion() { return readVersion().value_or(-1); }

void HistoryStore::close() {
  if (connection_.isEmpty()) return;
  if (db_.isOpen()) db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
  connection_.clear();
  itemIds_.clear();
  readOnly_ = false;
}

// ---- queries ---------------------------------------------------------------------------------

std::optional<qint64> HistoryStore::addQuery(const SavedQuery& query) {
  if (query.name.trimmed().isEmpty()) return fail(u"A tracked search needs a name."_s), std::nullopt;
  if (this->query(query.name)) {
    fail(u"A tracked search named \""_s + query.name + u"\" already exists in "_s + fileText() + u'.');
    return std::nullopt;
  }
  QSqlQuery q(db_);
  q.prepare(u"INSERT INTO queries (name, tool, query, interval_s, created) VALUES (?, ?, ?, ?, ?) RETURNING id"_s);
  q.addBindValue(query.name);
  q.addBindValue(text(query.tool));
  q.addBindValue(text(query.json));
  q.addBindValue(query.intervalSeconds);
  q.addBindValue(QDateTime::currentSecsSinceEpoch());
  if (!exec(q, u"saving the search \""_s + query.name + u'"') || !q.next()) return std::nullopt;
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

std::optional<SavedQuery> HistoryStore::query(const QString& name) {
  QSqlQuery q(db_);
  q.prepare(u"SELECT id, name, tool, query, interval_s FROM queries WHERE name = ?"_s);
  q.addBindValue(name);
  if (!exec(q, u"reading the saved searches"_s) || !q.next()) return std::nullopt;
  return SavedQuery{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toLongLong()};
}

QList<SavedQuery> HistoryStore::queries() {
  QList<SavedQuery> out;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.exec(u"SELECT id, name, tool, query, interval_s FROM queries ORDER BY name"_s)) {
    failSql(u"reading the saved searches"_s, q.lastError());
    return out;
  }
  while (q.next())
    out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                q.value(4).toLongLong()});
  return out;
}

bool HistoryStore::removeQuery(const QString& name) {
  const std::optional<SavedQuery> found = query(name);
  if (!found) return fail(u"No tracked search is named \""_s + name + u"\" in "_s + fileText() + u'.');
  const QString doing = u"removing \""_s + name + u'"';
  if (!beginWrite()) return false;
  QSqlQuery q(db_);
  for (const QString& sql : {u"DELETE FROM observations WHERE run_id IN (SELECT id FROM runs WHERE query_id = ?)"_s,
                             u"DELETE FROM runs WHERE query_id = ?"_s, u"DELETE FROM queries WHERE id = ?"_s}) {
    q.prepare(sql);
    q.addBindValue(found->id);
    if (!exec(q, doing)) {
      rollback();
      return false;
    }
  }
  return commit(doing);
}

// ---- runs ------------------------------------------------------------------------------------

bool HistoryStore::ownerGone(const QString& owner, qint64 startedSecs, qint64 nowSecs) const {
  const qsizetype colon = owner.lastIndexOf(u':');
  const QString host = owner.left(colon);
  bool ok = false;
  const qint64 pid = owner.mid(colon + 1).toLongLong(&ok);
  if (colon < 0 || !ok || host != QSysInfo::machineHostName())
    return nowSecs - startedSecs > kForeignClaimLifetimeSeconds;
  if (pid == QCoreApplication::applicationPid()) return false;
#ifdef Q_OS_UNIX
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
  return nowSecs - startedSecs > kForeignClaimLifetimeSeconds;
#endif
}

// Inside a write transaction.
int HistoryStore::recoverLocked(qint64 nowSecs) {
  QSqlQuery q(db_);
  if (!q.exec(u"SELECT id, owner, started FROM runs WHERE status = 0"_s)) return -1;
  QList<qint64> dead;
  while (q.next())
    if (ownerGone(q.value(1).toString(), q.value(2).toLongLong(), nowSecs)) dead.append(q.value(0).toLongLong());
  q.finish();
  for (qint64 id : dead) {
    QSqlQuery u(db_);
    u.prepare(u"UPDATE runs SET status = ?, ended = ?, summary = ? WHERE id = ? AND status = 0"_s);
    u.addBindValue(int(RunStatus::Failed));
    u.addBindValue(nowSecs);
    u.addBindValue(u"Interrupted: the program running it ended before the run finished."_s);
    u.addBindValue(id);
    if (!exec(u, u"marking interrupted runs"_s)) return -1;
  }
  return int(dead.size());
}

int HistoryStore::recoverInterrupted(const QDateTime& now) {
  if (!beginWrite()) return -1;
  const int marked = recoverLocked(now.toSecsSinceEpoch());
  if (marked < 0) {
    rollback();
    return -1;
  }
  return commit(u"marking interrupted runs"_s) ? marked : -1;
}

std::optional<qint64> HistoryStore::beginRun(qint64 queryId, const QDateTime& now) {
  const QString doing = u"starting a run"_s;
  if (!beginWrite()) return std::nullopt;
  const auto abort = [this] {
    rollback();
    return std::nullopt;
  };
  if (recoverLocked(now.toSecsSinceEpoch()) < 0) return abort();
  QSqlQuery q(db_);
  q.prepare(u"SELECT (SELECT COUNT(*) FROM queries WHERE id = ?), (SELECT COUNT(*) FROM runs WHERE query_id = ? AND status = 0)"_s);
  q.addBindValue(queryId);
  q.addBindValue(queryId);
  if (!exec(q, doing) || !q.next()) return abort();
  if (q.value(0).toInt() == 0) return fail(u"No tracked search has the number "_s + QString::number(queryId) + u'.'), abort();
  if (q.value(1).toInt() > 0)
    return fail(u"That search is already running (in "_s + fileText() + u"); wait for it to finish."_s), abort();
  q.finish();
  q.prepare(u"INSERT INTO runs (query_id, started, status, owner) VALUES (?, ?, 0, ?) RETURNING id"_s);
  q.addBindValue(queryId);
  q.addBindValue(now.toSecsSinceEpoch());
  q.addBindValue(ownerTag());
  if (!exec(q, doing) || !q.next()) return abort();
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  if (!commit(doing)) return std::nullopt;
  return id;
}

std::optional<QList<ClaimedRun>> HistoryStore::claimDueRuns(const QDateTime& now) {
  const QString doing = u"claiming the due searches"_s;
  const qint64 nowSecs = now.toSecsSinceEpoch();
  if (!beginWrite()) return std::nullopt;
  const auto abort = [this] {
    rollback();
    return std::nullopt;
  };
  if (recoverLocked(nowSecs) < 0) return abort();
  QSqlQuery q(db_);
  // Due from the start of the last attempt, failed ones included: a search the site refuses is
  // tried again at its next interval, not at every tick of the timer.
  if (!q.exec(u"SELECT q.id, q.interval_s, (SELECT MAX(started) FROM runs r WHERE r.query_id = q.id), "
              "(SELECT COUNT(*) FROM runs r WHERE r.query_id = q.id AND r.status = 0) "
              "FROM queries q WHERE q.interval_s > 0 ORDER BY q.id"_s))
    return failSql(doing, q.lastError()), abort();
  QList<qint64> due;
  while (q.next()) {
    if (q.value(3).toInt() > 0) continue;
    if (!q.value(2).isNull() && q.value(2).toLongLong() + q.value(1).toLongLong() > nowSecs) continue;
    due.append(q.value(0).toLongLong());
  }
  q.finish();
  QList<ClaimedRun> claimed;
  for (qint64 queryId : due) {
    QSqlQuery ins(db_);
    ins.prepare(u"INSERT INTO runs (query_id, started, status, owner) VALUES (?, ?, 0, ?) RETURNING id"_s);
    ins.addBindValue(queryId);
    ins.addBindValue(nowSecs);
    ins.addBindValue(ownerTag());
    if (!exec(ins, doing) || !ins.next()) return abort();
    claimed.append({queryId, ins.value(0).toLongLong()});
    ins.finish();
  }
  if (!commit(doing)) return std::nullopt;
  return claimed;
}

bool HistoryStore::finishRun(qint64 runId, RunStatus status, const QString& summary, const QList<Observation>& items,
                             const std::function<void(int)>& progress, const QDateTime& now) {
  const QString doing = u"run "_s + QString::number(runId);
  if (status == RunStatus::Running) return fail(u"A run is finished as ok, failed or stopped."_s);
  const auto markFailed = [&](const QString& why) {
    // Best effort: the claim must not stay "running"; the reason is kept for the user.
    QSqlQuery u(db_);
    u.prepare(u"UPDATE runs SET status = ?, ended = ?, summary = ? WHERE id = ? AND status = 0"_s);
    u.addBindValue(int(RunStatus::Failed));
    u.addBindValue(now.toSecsSinceEpoch());
    u.addBindValue(u"Not stored: "_s + why);
    u.addBindValue(runId);
    u.exec();
  };
  if (!beginWrite()) return markFailed(error_), false;
  QHash<std::pair<int, QString>, qint64> fresh;
  const auto abort = [&] {
    const QString message = error_;
    rollback();
    markFailed(message);
    error_ = message;
    return false;
  };

  QSqlQuery check(db_);
  check.prepare(u"SELECT status FROM runs WHERE id = ?"_s);
  check.addBindValue(runId);
  if (!exec(check, doing)) return abort();
  if (!check.next()) return fail(u"Run "_s + QString::number(runId) + u" is not in "_s + fileText() + u'.'), abort();
  if (check.value(0).toInt() != int(RunStatus::Running))
    return fail(u"Run "_s + QString::number(runId) + u" has already finished."_s), abort();
  check.finish();

  // Best rank first, so an item listed twice keeps its best place.
  QList<qsizetype> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return items[a].rank < items[b].rank; });
  QList<const Observation*> rows;
  rows.reserve(items.size());
  {
    QSet<std::pair<int, QString>> listed;
    listed.reserve(items.size());
    for (qsizetype i : order)
      if (const Observation& o = items.at(i); !listed.contains({int(o.kind), o.key})) {
        listed.insert({int(o.kind), o.key});
        rows.append(&o);
      }
  }

  // A chunk of rows per statement: a run costs a few dozen statements, not one round trip per
  // item, which is what a server over the network needs.
  constexpr qsizetype kChunk = 200;
  const auto idOf = [&](const Observation* o) {
    const std::pair<int, QString> key{int(o->kind), o->key};
    return itemIds_.value(key, fresh.value(key, 0));
  };
  const auto lookUp = [&](const QList<const Observation*>& wanted) {
    for (qsizetype at = 0; at < wanted.size(); at += kChunk) {
      const QList<const Observation*> chunk = wanted.mid(at, kChunk);
      QList<int> kinds;
      for (const Observation* o : chunk)
        if (!kinds.contains(int(o->kind))) kinds.append(int(o->kind));
      QSqlQuery q(db_);
      q.setForwardOnly(true);
      q.prepare(u"SELECT id, kind, key FROM items WHERE kind IN ("_s + QStringList(kinds.size(), u"?"_s).join(u',') +
                u") AND key IN ("_s + QStringList(chunk.size(), u"?"_s).join(u',') + u')');
      for (int k : kinds) q.addBindValue(k);
      for (const Observation* o : chunk) q.addBindValue(o->key);
      if (!exec(q, doing)) return false;
      while (q.next()) fresh.insert({q.value(1).toInt(), q.value(2).toString()}, q.value(0).toLongLong());
    }
    return true;
  };
  QList<const Observation*> unknown;
  for (const Observation* o : rows)
    if (idOf(o) == 0) unknown.append(o);
  if (!lookUp(unknown)) return abort();
  QList<const Observation*> missing;
  for (const Observation* o : unknown)
    if (idOf(o) == 0) missing.append(o);
  for (qsizetype at = 0; at < missing.size(); at += kChunk) {
    const QList<const Observation*> chunk = missing.mid(at, kChunk);
    QSqlQuery q(db_);
    q.prepare(u"INSERT INTO items (kind, key, label) VALUES "_s + QStringList(chunk.size(), u"(?,?,?)"_s).join(u',') +
              u" ON CONFLICT DO NOTHING"_s);
    for (const Observation* o : chunk) {
      q.addBindValue(int(o->kind));
      q.addBindValue(o->key);
      q.addBindValue(text(o->label));
    }
    if (!exec(q, doing)) return abort();
  }
  if (!lookUp(missing)) return abort();
  for (const Observation* o : missing)
    if (idOf(o) == 0) return fail(u"Item "_s + o->key + u" could not be stored in "_s + fileText() + u'.'), abort();

  const QString obsHead = u"INSERT INTO observations (run_id, item_id, item_rank, "_s + figureColumnList() +
                          u", mine) VALUES "_s;
  const QString obsRow = u'(' + QStringList(3 + kFigureCount + 1, u"?"_s).join(u',') + u')';
  QSqlQuery full(db_);
  full.prepare(obsHead + QStringList(kChunk, obsRow).join(u',') + u" ON CONFLICT DO NOTHING"_s);
  int stored = 0;
  for (qsizetype at = 0; at < rows.size(); at += kChunk) {
    const QList<const Observation*> chunk = rows.mid(at, kChunk);
    QSqlQuery last(db_);
    if (chunk.size() < kChunk)
      last.prepare(obsHead + QStringList(chunk.size(), obsRow).join(u',') + u" ON CONFLICT DO NOTHING"_s);
    QSqlQuery& q = chunk.size() < kChunk ? last : full;
    int p = 0;
    for (const Observation* o : chunk) {
      q.bindValue(p++, runId);
      q.bindValue(p++, idOf(o));
      q.bindValue(p++, o->rank);
      for (Figure f : allFigures()) q.bindValue(p++, figureValue(f, o->figures[f]));
      q.bindValue(p++, o->mine ? 1 : 0);
    }
    if (!exec(q, doing)) return abort();
    stored += int(chunk.size());
    if (progress && stored < rows.size()) progress(stored);
  }
  QSqlQuery done(db_);
  done.prepare(u"UPDATE runs SET status = ?, ended = ?, summary = ? WHERE id = ?"_s);
  done.addBindValue(int(status));
  done.addBindValue(now.toSecsSinceEpoch());
  done.addBindValue(text(summary));
  done.addBindValue(runId);
  if (!exec(done, doing)) return abort();
  if (!execSql(u"COMMIT"_s, doing)) return abort();
  itemIds_.insert(fresh);
  if (progress) progress(stored);
  return true;
}

QList<RunInfo> HistoryStore::runs(qint64 queryId) {
  QList<RunInfo> out;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  q.prepare(u"SELECT id, query_id, started, ended, status, summary, owner FROM runs WHERE query_id = ? ORDER BY id"_s);
  q.addBindValue(queryId);
  if (!exec(q, u"reading the runs"_s)) return out;
  while (q.next())
    out.append({q.value(0).toLongLong(), q.value(1).toLongLong(), fromSecs(q.value(2)), fromSecs(q.value(3)),
                RunStatus(q.value(4).toInt()), q.value(5).toString(), q.value(6).toString()});
  return out;
}

QList<RunInfo> HistoryStore::finishedRuns(qint64 queryId) {
  QList<RunInfo> finished;
  for (const RunInfo& r : runs(queryId))
    if (r.status != RunStatus::Running) finished << r;
  return finished;
}

std::optional<RunInfo> HistoryStore::run(qint64 runId) {
  QSqlQuery q(db_);
  q.prepare(u"SELECT id, query_id, started, ended, status, summary, owner FROM runs WHERE id = ?"_s);
  q.addBindValue(runId);
  if (!exec(q, u"reading the runs"_s) || !q.next()) return std::nullopt;
  return RunInfo{q.value(0).toLongLong(), q.value(1).toLongLong(), fromSecs(q.value(2)), fromSecs(q.value(3)),
                 RunStatus(q.value(4).toInt()), q.value(5).toString(), q.value(6).toString()};
}

std::optional<Snapshot> HistoryStore::snapshot(qint64 runId) {
  const std::optional<RunInfo> info = run(runId);
  if (!info) {
    if (error_.isEmpty()) fail(u"Run "_s + QString::number(runId) + u" is not in "_s + fileText() + u'.');
    return std::nullopt;
  }
  Snapshot s;
  s.status = info->status;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  q.prepare(u"SELECT i.kind, i.key, i.label, o.item_rank, "_s + figureColumnList() +
            u", o.mine FROM observations o JOIN items i ON i.id = o.item_id WHERE o.run_id = ? ORDER BY o.item_rank"_s);
  q.addBindValue(runId);
  if (!exec(q, u"reading run "_s + QString::number(runId))) return std::nullopt;
  while (q.next()) {
    Observation o;
    o.kind = ItemKind(q.value(0).toInt());
    o.key = q.value(1).toString();
    o.label = q.value(2).toString();
    o.rank = q.value(3).toInt();
    for (Figure f : allFigures()) o.figures[f] = readFigure(q, 4 + int(f));
    o.mine = q.value(4 + kFigureCount).toInt() != 0;
    s.items.append(std::move(o));
  }
  return s;
}

std::optional<QList<HistoryPoint>> HistoryStore::history(qint64 queryId, ItemKind kind, const QString& key) {
  QSqlQuery item(db_);
  item.prepare(u"SELECT id FROM items WHERE kind = ? AND key = ?"_s);
  item.addBindValue(int(kind));
  item.addBindValue(key);
  if (!exec(item, u"reading an item's history"_s)) return std::nullopt;
  const qint64 itemId = item.next() ? item.value(0).toLongLong() : -1;
  item.finish();
  // One primary-key probe per run: no second index over the observations is needed.
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  q.prepare(u"SELECT r.id, r.started, r.status, o.item_rank, "_s + figureColumnList() +
            u", o.mine FROM runs r LEFT JOIN observations o ON o.run_id = r.id AND o.item_id = ? "
            "WHERE r.query_id = ? AND r.status <> 0 ORDER BY r.id"_s);
  q.addBindValue(itemId);
  q.addBindValue(queryId);
  if (!exec(q, u"reading an item's history"_s)) return std::nullopt;
  QList<HistoryPoint> out;
  while (q.next()) {
    HistoryPoint p;
    p.runId = q.value(0).toLongLong();
    p.started = fromSecs(q.value(1));
    p.status = RunStatus(q.value(2).toInt());
    p.seen = !q.value(3).isNull();
    if (p.seen) {
      p.rank = q.value(3).toInt();
      for (Figure f : allFigures()) p.figures[f] = readFigure(q, 4 + int(f));
      p.mine = q.value(4 + kFigureCount).toInt() != 0;
    }
    out.append(p);
  }
  return out;
}

}  // namespace tessaly::tracking
