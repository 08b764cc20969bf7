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
#include <QRegularExpression>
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
// Busy and Locked both become Fault::Locked in failSql; each other code listed gets its own
// message, and any code not listed falls to the generic one.
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADb = 26;

// One schema step per version. {ID} and {WITHOUT_ROWID} differ between the engines; the rest is
// the SQL both speak. Observations are the bulk of the file: integer keys, typed figure columns
// (NULL costs one header byte) and no row id keep each near 30 bytes.
QStringList schemaStep(int version, bool postgres) {
  // migrate calls this once per version from the stored one plus one up to the target, so an empty
  // store at version 0 runs steps 1, 2 and 3 in order.
  switch (version) {
    case 1: {
      QString obs = u"CREATE TABLE observations (run_id BIGINT NOT NULL, item_id BIGINT NOT NULL, "
                    "item_rank INTEGER NOT NULL"_s;
      // One column per figure in allFigures() order; snapshot and history read figure f at column
      // 4 + int(f), so their SELECTs list figureColumnList in this same order.
      for (Figure f : allFigures())
        obs += u", "_s + QLatin1String(figureColumn(f)) + (isCount(f) ? u" BIGINT"_s : u" DOUBLE PRECISION"_s);
      // The key allows one row per item per run, which finishRun keeps by dropping repeated items
      // and inserting with ON CONFLICT DO NOTHING.
      obs += u", PRIMARY KEY (run_id, item_id)) {WITHOUT_ROWID}"_s;
      // meta gets its 'schema' row from migrate; UNIQUE (kind, key) on items is the conflict the
      // item insert in finishRunOnce skips over.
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
    case 3:
      // Claims that record whether their run began (a claim that never began goes back unclaimed
      // when its process is gone). On SQLite the keys of searches and runs become AUTOINCREMENT:
      // a plain INTEGER PRIMARY KEY hands a removed row's id to the next insert, and a run still in
      // progress could then be finished into another search's history. The tables are rebuilt
      // with their ids kept, which also seeds the counter past every id in use.
      if (postgres)
        return {u"ALTER TABLE runs ADD COLUMN begun INTEGER NOT NULL DEFAULT 1"_s};
      // begun is not copied, so every run kept from before takes DEFAULT 1 and counts as begun, as
      // the ALTER does on PostgreSQL; the indexes are made again because dropping the old table
      // takes its indexes with it.
      return {u"CREATE TABLE queries_v3 (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, "
              "tool TEXT NOT NULL, query TEXT NOT NULL, interval_s BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL)"_s,
              u"INSERT INTO queries_v3 (id, name, tool, query, interval_s, created) "
              "SELECT id, name, tool, query, interval_s, created FROM queries"_s,
              u"DROP TABLE queries"_s,
              u"ALTER TABLE queries_v3 RENAME TO queries"_s,
              u"CREATE TABLE runs_v3 (id INTEGER PRIMARY KEY AUTOINCREMENT, query_id BIGINT NOT NULL, "
              "started BIGINT NOT NULL, ended BIGINT, status INTEGER NOT NULL, summary TEXT NOT NULL DEFAULT '', "
              "owner TEXT NOT NULL DEFAULT '', begun INTEGER NOT NULL DEFAULT 1)"_s,
              u"INSERT INTO runs_v3 (id, query_id, started, ended, status, summary, owner) "
              "SELECT id, query_id, started, ended, status, summary, owner FROM runs"_s,
              u"DROP TABLE runs"_s,
              u"ALTER TABLE runs_v3 RENAME TO runs"_s,
              u"CREATE INDEX runs_by_query ON runs (query_id, id)"_s,
              u"CREATE INDEX runs_by_status ON runs (status)"_s};
  }
  return {};
}

QString figureColumnList() {
  QStringList cols;
  for (Figure f : allFigures()) cols << QLatin1String(figureColumn(f));
  return cols.join(u", "_s);
}

// Counts are rounded to the nearest whole number, halves away from zero (12.5 stores 13); a
// missing figure is bound as a typed NULL rather than zero.
QVariant figureValue(Figure f, const std::optional<double>& v) {
  if (isCount(f)) return v ? QVariant(qint64(std::llround(*v))) : QVariant(QMetaType::fromType<qint64>());
  return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

// NULL stays nullopt, so an unmeasured figure differs from a measured 0; counts come back as
// doubles.
std::optional<double> readFigure(const QSqlQuery& q, int column) {
  const QVariant v = q.value(column);
  if (v.isNull()) return std::nullopt;
  return v.toDouble();
}

// A NULL time, such as ended of a run still in progress, gives an invalid QDateTime; others are
// read as UTC seconds.
QDateTime fromSecs(const QVariant& v) {
  return v.isNull() ? QDateTime() : QDateTime::fromSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

// Qt binds a null QString as SQL NULL; the text columns are NOT NULL.
QString text(const QString& s) { return s.isNull() ? QString(u""_s) : s; }

// Qt keeps connections in one process-wide registry by name, so each open takes a fresh numbered
// name, counting from 1; the atomic counter keeps stores opened on different threads from getting
// the same one.
QString nextConnectionName() {
  static QAtomicInteger<int> counter;
  return u"tessaly-history-"_s + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

}  // namespace

HistoryStore::HistoryStore() = default;

HistoryStore::~HistoryStore() { close(); }

// First non-blank wins: the environment variable, then the setting, then History.sqlite in the
// data folder; whitespace-only values count as blank.
QString HistoryStore::defaultLocation(const AppSettings& settings) {
  const QString env = qEnvironmentVariable("TESSALY_HISTORY_URL").trimmed();
  if (!env.isEmpty()) return env;
  const QString setting = settings.value(setting::HistoryUrl).trimmed();
  if (!setting.isEmpty()) return setting;
  return settings.DataDir + u"History.sqlite"_s;
}

// host:pid, for example box:4121; ownerGone splits it at the last colon.
QString HistoryStore::ownerTag() {
  return QSysInfo::machineHostName() + u':' + QString::number(QCoreApplication::applicationPid());
}

namespace {

// A postgresql:// address as its user meant it. The password runs to the last "@" before the
// host: people paste passwords with an unencoded "@", and reading up to the first one would
// connect as the wrong user and show the rest of the password as a host name.
struct PgAddress {
  QString user, password, host, database;
  // Stays -1 when the address names no port; open sets a port only when it is above 0, so a port
  // text that is not a number, which toInt reads as 0, also counts as none.
  int port = -1;
  QString shown;  // scheme://user@host:port/database: never the password
};

std::optional<PgAddress> pgAddress(const QString& location) {
  const QString text = location.trimmed();
  const qsizetype schemeEnd = text.indexOf(u"://"_s);
  if (schemeEnd < 0) return std::nullopt;
  const QString scheme = text.left(schemeEnd).toLower();
  if (scheme != u"postgresql"_s && scheme != u"postgres"_s) return std::nullopt;
  const QString rest = text.mid(schemeEnd + 3);
  // The options after "?" are the only part that cannot hold the password.
  const qsizetype optionsAt = rest.indexOf(u'?');
  const qsizetype at = (optionsAt < 0 ? rest : rest.left(optionsAt)).lastIndexOf(u'@');
  PgAddress a;
  QString userShown;
  // Without an '@', at stays -1: user and password stay empty and the host is read from the start
  // of rest.
  if (at >= 0) {
    const QString userInfo = rest.left(at);
    const qsizetype colon = userInfo.indexOf(u':');
    userShown = colon < 0 ? userInfo : userInfo.left(colon);
    a.user = QUrl::fromPercentEncoding(userShown.toUtf8());
    if (colon >= 0) a.password = QUrl::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8());
  }
  qsizetype hostEnd = rest.size();
  // The host part ends at the first '/', '?' or '#' after the '@', or at the end of the text.
  for (const QChar end : {u'/', u'?', u'#'})
    if (const qsizetype i = rest.indexOf(end, at + 1); i >= 0) hostEnd = qMin(hostEnd, i);
  const QString hostPort = rest.mid(at + 1, hostEnd - at - 1);
  const qsizetype portColon = hostPort.lastIndexOf(u':');
  // A colon followed by ']' is inside an IPv6 literal: [::1]:5432 gives port 5432, while [::1]
  // alone has no port; the brackets are then dropped so the driver gets the bare address.
  const bool hasPort = portColon >= 0 && !hostPort.mid(portColon).contains(u']');
  a.host = hasPort ? hostPort.left(portColon) : hostPort;
  if (a.host.startsWith(u'[') && a.host.endsWith(u']')) a.host = a.host.mid(1, a.host.size() - 2);
  if (hasPort) a.port = hostPort.mid(portColon + 1).toInt();
  const QString tail = rest.mid(hostEnd);
  // The database is the percent-decoded path up to '?' or '#'; dbEnd counts within tail, which
  // still holds the leading '/', hence the minus one.
  if (tail.startsWith(u'/')) {
    const qsizetype dbEnd = tail.indexOf(QRegularExpression(u"[?#]"_s));
    a.database = QUrl::fromPercentEncoding(tail.mid(1, dbEnd < 0 ? -1 : dbEnd - 1).toUtf8());
  }
  // A password given as an option ("?password=...") is taken out of the shown form as well.
  static const QRegularExpression passwordOption(u"([?&])password=[^&#]*&?"_s, QRegularExpression::CaseInsensitiveOption);
  QString shownTail = tail;
  // Example: ?password=x&sslmode=y becomes ?sslmode=y, and ?sslmode=y&password=x becomes
  // ?sslmode=y& before the trailing '&' is chopped; ?password=x alone leaves nothing.
  shownTail.replace(passwordOption, u"\\1"_s);
  if (shownTail.endsWith(u'?') || shownTail.endsWith(u'&')) shownTail.chop(1);
  a.shown = text.left(schemeEnd + 3) + (userShown.isEmpty() ? QString() : userShown + u'@') + hostPort + shownTail;
  return a;
}

}  // namespace

// A location that is not a PostgreSQL address comes back trimmed with an empty password;
// `password` may be null when only the shown form is wanted.
QString HistoryStore::withoutPassword(const QString& location, QString* password) {
  if (password) password->clear();
  const std::optional<PgAddress> a = pgAddress(location);
  if (!a) return location.trimmed();
  if (password) *password = a->password;
  return a->shown;
}

// The secret store is read only for a PostgreSQL address that carries no password; a password
// written in the address wins in open either way.
bool HistoryStore::openConfigured(const AppSettings& settings, SecretStore* secrets) {
  const QString location = defaultLocation(settings);
  const std::optional<PgAddress> a = pgAddress(location);
  if (secrets && a && a->password.isEmpty()) setPassword(secrets->read(kHistoryPasswordAccount));
  return open(location);
}

QString HistoryStore::fileText() const { return postgres_ ? withoutPassword(location_) : location_; }

// Replaces the address's password, the password set on the store and the address password in
// percent-encoded form with ***; a secret under three characters is left alone, so a short one
// does not star out ordinary letters of the message.
QString HistoryStore::masked(QString text) const {
  QString urlPassword;
  withoutPassword(location_, &urlPassword);
  for (const QString& secret : {urlPassword, password_, QString::fromUtf8(QUrl::toPercentEncoding(urlPassword))})
    if (secret.size() >= 3) text.replace(secret, u"***"_s);
  return text;
}

// Returns false in every case so callers can end with `return fail(...)`; the comma form
// `fail(...), std::nullopt` does the same for optional results.
bool HistoryStore::fail(const QString& message) {
  // The driver's and the server's texts can quote the address it was given.
  error_ = masked(message);
  return false;
}

// Turns a driver error into a message naming the store and what was being done; only lock and
// lost-connection errors set fault_, the rest leave it unchanged.
bool HistoryStore::failSql(const QString& doing, const QSqlError& err) {
  const QString where = u"The history store "_s + fileText();
  const QString detail = err.databaseText().isEmpty() ? err.text() : err.databaseText();
  // The wait is busyTimeoutMs_ in seconds to three significant digits: a wait of 5000 ms reads as
  // 5 s.
  const QString lockedText = where + u" is locked by another program that is writing to it (waited "_s +
                             QString::number(busyTimeoutMs_ / 1000.0, 'g', 3) + u" s for its write lock), so "_s +
                             doing + u" was not done. Nothing stored was changed; try again when it has finished."_s;
  if (!postgres_) {
    // SQLite's extended result codes keep the primary code in their low byte, so an extended busy
    // or read-only code lands on the same case as the plain one.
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
        fault_ = Fault::Locked;
        return fail(lockedText);
      case kSqliteCantOpen:
        return fail(where + u" cannot be opened: "_s + detail + u". Check the folder exists and is writable."_s);
    }
    return fail(where + u": "_s + doing + u" failed: "_s + detail);
  }
  // On PostgreSQL the native code is the SQLSTATE text, matched here by exact value or by class
  // prefix; Fault::Lost below is the only fault withReconnect retries after.
  const QString state = err.nativeErrorCode();
  if (state == u"55P03"_s) {  // lock_not_available: lock_timeout ran out
    fault_ = Fault::Locked;
    return fail(lockedText);
  }
  // Connection exceptions (08...), the server shutting down or ending this session (57P0x), or a
  // connection the driver found gone: the driver's own text says nothing a user can act on.
  if (state.startsWith(u"08"_s) || state.startsWith(u"57P0"_s) || err.type() == QSqlError::ConnectionError ||
      !db_.isOpen() || detail.contains(u"server closed the connection"_s) ||
      detail.contains(u"no connection to the server"_s) || detail.contains(u"terminating connection"_s)) {
    fault_ = Fault::Lost;
    return fail(where + u" lost its connection to the server, so "_s + doing +
                u" was not done. Nothing stored was changed; check the server is running and run again."_s);
  }
  return fail(where + u": "_s + doing + u" failed: "_s + detail.simplified());
}

// For prepared statements with bound values; execSql below runs a plain SQL text. Both record a
// failure through failSql and return false.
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
  // Once BEGIN IMMEDIATE succeeds no other connection can write until this transaction ends; a
  // file held by another writer is waited on up to the busy timeout, then the failure reads as
  // locked.
  if (!postgres_) return execSql(u"BEGIN IMMEDIATE"_s, u"taking the write lock"_s);
  if (!execSql(u"BEGIN"_s, u"starting a transaction"_s)) return false;
  // A transaction-level advisory lock on one fixed key, so every writer of the store queues on the
  // same lock and COMMIT or ROLLBACK frees it; a wait past lock_timeout fails with 55P03.
  if (execSql(u"SELECT pg_advisory_xact_lock(747365737361)"_s, u"taking the write lock"_s)) return true;
  rollback();
  return false;
}

// A failed COMMIT is rolled back so the connection leaves the transaction, and the caller sees the
// COMMIT's message.
bool HistoryStore::commit(const QString& doing) {
  if (execSql(u"COMMIT"_s, doing)) return true;
  const QString message = error_;
  rollback();
  error_ = message;
  return false;
}

// The result is ignored: callers have already recorded the failure that led here, and a ROLLBACK
// with no open transaction changes nothing stored.
void HistoryStore::rollback() {
  QSqlQuery q(db_);
  q.exec(u"ROLLBACK"_s);
}

// Steps in order: drop any earlier connection, connect, set the lock wait, read and check the
// version, set the journal mode, upgrade under the write lock, then try recovery. Any failure
// closes the connection, keeps error_ and returns false.
bool HistoryStore::open(const QString& location, int upToVersion) {
  close();
  error_.clear();
  location_ = location;
  const std::optional<PgAddress> address = pgAddress(location);
  postgres_ = address.has_value();
  connection_ = nextConnectionName();
  if (postgres_) {
    if (!QSqlDatabase::isDriverAvailable(u"QPSQL"_s))
      return fail(u"The history store "_s + fileText() +
                  u" needs Qt's PostgreSQL driver (Debian package libqt6sql6-psql), which is not installed."_s);
    db_ = QSqlDatabase::addDatabase(u"QPSQL"_s, connection_);
    db_.setHostName(address->host.isEmpty() ? u"localhost"_s : address->host);
    if (address->port > 0) db_.setPort(address->port);
    db_.setUserName(address->user);
    // An empty host means localhost; a password written in the address wins over one set with
    // setPassword.
    db_.setPassword(address->password.isEmpty() ? password_ : address->password);
    db_.setDatabaseName(address->database);
    db_.setConnectOptions(u"connect_timeout=10"_s);
  } else {
    if (!QSqlDatabase::isDriverAvailable(u"QSQLITE"_s))
      return fail(u"The history store "_s + location +
                  u" needs Qt's SQLite driver (Debian package libqt6sql6-sqlite), which is not installed."_s);
    const QFileInfo info(location);
    // A path that exists but is a folder or another non-file is refused before SQLite opens it.
    if (info.exists() && !info.isFile()) return fail(u"The history store "_s + location + u" is not a file."_s);
    // Only an existing unwritable file is read-only; a missing file is opened writable so SQLite
    // can create it.
    readOnly_ = info.exists() && !info.isWritable();
    db_ = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection_);
    db_.setDatabaseName(location);
    QString options = u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(busyTimeoutMs_);
    if (readOnly_) options += u";QSQLITE_OPEN_READONLY"_s;
    db_.setConnectOptions(options);
  }
  if (!db_.open()) {
    // Closing removes the connection just registered, so a failed open leaves no named connection
    // behind.
    failSql(u"opening it"_s, db_.lastError());
    close();
    return false;
  }
  // Closes the half-opened store but keeps the message that made open give up.
  const auto bail = [this] {
    const QString message = error_;
    close();
    error_ = message;
    return false;
  };
  // The schema is checked before anything is written, so a file of another program or of a newer
  // version is left byte for byte as it was.
  if (!setLockWait(busyTimeoutMs_)) return bail();
  // nullopt here means no store of this program: a file that is not a database, another program's
  // tables, or a failed read; error_ already says which.
  std::optional<int> version = readVersion();
  if (!version) return bail();
  // A newer schema is refused before anything is written, the journal-mode switch below included.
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
  // An empty store reads as version 0 and so gets the whole schema here.
  if (*version < upToVersion) {
    if (readOnly_) {
      fail(u"The history store "_s + fileText() + u" is read-only and needs an upgrade to schema "_s +
           QString::number(upToVersion) + u"; give the file write permission."_s);
      return bail();
    }
    if (!beginWrite()) return bail();
    // Another process may have upgraded it while this one waited for the lock.
    version = readVersion();
    // The steps, the version row and the commit form one transaction: a failing step leaves the
    // stored schema at its old version.
    if (!version || !migrate(*version, upToVersion) || !commit(u"upgrading its schema"_s)) {
      rollback();
      return bail();
    }
  }
  // Only if no one is writing: a store held by another writer must not cost a wait here and
  // another in the write that follows; claims and runs recover under their own lock anyway.
  if (!readOnly_ && setLockWait(0)) {
    recoverInterrupted();
    setLockWait(busyTimeoutMs_);
  }
  error_.clear();
  fault_ = Fault::None;
  return true;
}

// PostgreSQL reads lock_timeout = 0 as no limit, so a wait of 0 becomes 1 ms there; SQLite's
// busy_timeout of 0 fails at once.
bool HistoryStore::setLockWait(int ms) {
  return execSql(postgres_ ? u"SET lock_timeout = "_s + QString::number(qMax(ms, 1))
                           : u"PRAGMA busy_timeout = "_s + QString::number(ms),
                 u"opening it"_s);
}

// Reopens the same PostgreSQL connection with the settings open gave it; SQLite stores and closed
// stores are not reconnected. On failure the earlier message is kept and the fault stays Lost.
bool HistoryStore::reconnect() {
  if (!postgres_ || connection_.isEmpty()) return false;
  const QString message = error_;
  db_.close();
  if (!db_.open() || !setLockWait(busyTimeoutMs_)) {
    db_.close();
    error_ = message;
    fault_ = Fault::Lost;
    return false;
  }
  // Cached item ids are dropped, so the next finishRun looks every item up again.
  itemIds_.clear();
  fault_ = Fault::None;
  return true;
}

// 0 for an empty database or a meta table without a schema row; nullopt, with error_ set, for a
// failed read or a database of another program. A version text that is not a number also reads as
// 0.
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

// Runs inside the caller's transaction. Example: from 1 to 3 runs steps 2 and 3, then updates the
// schema row to 3; from 0 the row does not exist yet and is inserted.
bool HistoryStore::migrate(int from, int to) {
  for (int v = from + 1; v <= to; ++v) {
    for (QString sql : schemaStep(v, postgres_)) {
      // The placeholders become an identity key on PostgreSQL and INTEGER PRIMARY KEY on SQLite;
      // WITHOUT ROWID is added only on SQLite.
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

// -1 when the version cannot be read, with error_ saying why.
int HistoryStore::schemaVersion() { return readVersion().value_or(-1); }

// Does nothing on a store never opened. db_ is reset before removeDatabase because Qt warns when a
// connection is removed while a QSqlDatabase still refers to it. location_, postgres_ and error_
// are kept.
void HistoryStore::close() {
  if (connection_.isEmpty()) return;
  if (db_.isOpen()) db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
  connection_.clear();
  itemIds_.clear();
  claims_.clear();
  readOnly_ = false;
}

// ---- queries ---------------------------------------------------------------------------------

std::optional<qint64> HistoryStore::addQuery(const SavedQuery& query) {
  if (query.name.trimmed().isEmpty()) return fail(u"A tracked search needs a name."_s), std::nullopt;
  // The lookup gives a clear message for a taken name; the UNIQUE column refuses a duplicate as
  // well.
  if (this->query(query.name)) {
    fail(u"A tracked search named \""_s + query.name + u"\" already exists in "_s + fileText() + u'.');
    return std::nullopt;
  }
  QSqlQuery q(db_);
  q.prepare(u"INSERT INTO queries (name, tool, query, interval_s, created) VALUES (?, ?, ?, ?, ?) RETURNING id"_s);
  q.addBindValue(query.name);
  // tool and json go through text() so a null string is stored as empty rather than refused by NOT
  // NULL.
  q.addBindValue(text(query.tool));
  q.addBindValue(text(query.json));
  q.addBindValue(query.intervalSeconds);
  q.addBindValue(QDateTime::currentSecsSinceEpoch());
  if (!exec(q, u"saving the search \""_s + query.name + u'"') || !q.next()) return std::nullopt;
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

// nullopt both when no search has the name and when the read fails; only the second sets error_.
std::optional<SavedQuery> HistoryStore::query(const QString& name) {
  QSqlQuery q(db_);
  q.prepare(u"SELECT id, name, tool, query, interval_s FROM queries WHERE name = ?"_s);
  q.addBindValue(name);
  if (!exec(q, u"reading the saved searches"_s) || !q.next()) return std::nullopt;
  return SavedQuery{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toLongLong()};
}

// Sorted by name; a failed read returns an empty list with error_ set.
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

// The three deletes share one transaction, observations first, then runs, then the search, so no
// observation is left pointing at a removed run. Items stay, since observations of other searches
// may share them; a run of this search still in progress then finds its row gone in checkClaim.
bool HistoryStore::removeQuery(const QString& name) {
  const std::optional<SavedQuery> found = query(name);
  if (!found) return fail(u"No tracked search is named \""_s + name + u"\" in "_s + fileText() + u'.');
  const QString doing = u"removing \""_s + name + u'"';
  if (!beginWrite()) return false;
  // One statement object is prepared three times, each with the search id as its only value.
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
  // Example: an empty owner, which runs from before schema 2 carry, has no colon, so it counts as
  // gone only once kForeignClaimLifetimeSeconds have passed since it started. A claim of another
  // host is judged the same way, since its process cannot be looked at from here; this process's
  // own claims never count as gone.
  const qsizetype colon = owner.lastIndexOf(u':');
  const QString host = owner.left(colon);
  bool ok = false;
  const qint64 pid = owner.mid(colon + 1).toLongLong(&ok);
  if (colon < 0 || !ok || host != QSysInfo::machineHostName())
    return nowSecs - startedSecs > kForeignClaimLifetimeSeconds;
  if (pid == QCoreApplication::applicationPid()) return false;
#ifdef Q_OS_UNIX
  // Signal 0 sends nothing and only checks the process; ESRCH means no such process, while EPERM,
  // a process of another user, counts as alive.
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
  return nowSecs - startedSecs > kForeignClaimLifetimeSeconds;
#endif
}

// Inside a write transaction. A dead process's claim that never began its run goes back
// unclaimed (deleted, so the search is due again at once); one that began is kept as a failed,
// interrupted attempt, which also makes the search due again at the next scheduled pass.
int HistoryStore::recoverLocked(qint64 nowSecs) {
  // Returns how many claims were settled, or -1 with error_ set; the caller holds the write lock
  // and ends the transaction.
  QSqlQuery q(db_);
  if (!q.exec(u"SELECT id, owner, started, begun FROM runs WHERE status = 0"_s))
    return failSql(u"marking interrupted runs"_s, q.lastError()), -1;
  QList<qint64> interrupted, unbegun;
  while (q.next())
    if (ownerGone(q.value(1).toString(), q.value(2).toLongLong(), nowSecs))
      (q.value(3).toInt() != 0 ? interrupted : unbegun).append(q.value(0).toLongLong());
  q.finish();
  for (qint64 id : interrupted) {
    QSqlQuery u(db_);
    u.prepare(u"UPDATE runs SET status = ?, ended = ?, summary = ? WHERE id = ? AND status = 0"_s);
    u.addBindValue(int(RunStatus::Failed));
    u.addBindValue(nowSecs);
    u.addBindValue(u"Interrupted: the program running it ended before the run finished."_s);
    u.addBindValue(id);
    if (!exec(u, u"marking interrupted runs"_s)) return -1;
  }
  for (qint64 id : unbegun) {
    QSqlQuery d(db_);
    d.prepare(u"DELETE FROM runs WHERE id = ? AND status = 0 AND begun = 0"_s);
    d.addBindValue(id);
    if (!exec(d, u"releasing the claims of a program that ended"_s)) return -1;
  }
  return int(interrupted.size() + unbegun.size());
}

// The same recovery in a transaction of its own, used by open; -1 when the lock or any step fails.
int HistoryStore::recoverInterrupted(const QDateTime& now) {
  if (!beginWrite()) return -1;
  const int marked = recoverLocked(now.toSecsSinceEpoch());
  if (marked < 0) {
    rollback();
    return -1;
  }
  return commit(u"marking interrupted runs"_s) ? marked : -1;
}

// Runs a step, and once more after a successful reconnect if the first try lost the server; a
// locked store or any other failure is returned as it is. fault_ is cleared first so a Lost left
// by an earlier call does not cause a retry. Each step opens and ends its own transaction, so
// repeating it redoes the whole write.
template <typename Step>
auto HistoryStore::withReconnect(Step step) -> decltype(step()) {
  fault_ = Fault::None;
  auto result = step();
  if (!result && fault_ == Fault::Lost && reconnect()) {
    fault_ = Fault::None;
    result = step();
  }
  return result;
}

std::optional<qint64> HistoryStore::beginRun(qint64 queryId, const QDateTime& now) {
  return withReconnect([&] { return beginRunOnce(queryId, now); });
}

// Recovery goes first, so the claim of a process that is gone does not make the search look
// already running.
std::optional<qint64> HistoryStore::beginRunOnce(qint64 queryId, const QDateTime& now) {
  const QString doing = u"starting a run"_s;
  if (!beginWrite()) return std::nullopt;
  const auto abort = [this] {
    rollback();
    return std::nullopt;
  };
  if (recoverLocked(now.toSecsSinceEpoch()) < 0) return abort();
  QSqlQuery q(db_);
  // Whether the search exists and whether it has a run in progress, in one round trip.
  q.prepare(u"SELECT (SELECT COUNT(*) FROM queries WHERE id = ?), (SELECT COUNT(*) FROM runs WHERE query_id = ? AND status = 0)"_s);
  q.addBindValue(queryId);
  q.addBindValue(queryId);
  if (!exec(q, doing) || !q.next()) return abort();
  if (q.value(0).toInt() == 0) return fail(u"No tracked search has the number "_s + QString::number(queryId) + u'.'), abort();
  if (q.value(1).toInt() > 0)
    return fail(u"That search is already running (in "_s + fileText() + u"); wait for it to finish."_s), abort();
  q.finish();
  // Run on request: it begins as soon as it is claimed.
  q.prepare(u"INSERT INTO runs (query_id, started, status, owner, begun) VALUES (?, ?, 0, ?, 1) RETURNING id"_s);
  q.addBindValue(queryId);
  q.addBindValue(now.toSecsSinceEpoch());
  q.addBindValue(ownerTag());
  if (!exec(q, doing) || !q.next()) return abort();
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  if (!commit(doing)) return std::nullopt;
  // claims_ maps run id to search id and is filled only after the commit, so a rolled-back claim
  // is never remembered; claimDueRuns does the same.
  claims_.insert(id, queryId);
  return id;
}

std::optional<QList<ClaimedRun>> HistoryStore::claimDueRuns(const QDateTime& now) {
  return withReconnect([&] { return claimDueRunsOnce(now); });
}

// Gives each due search an unbegun claim in one transaction; startRun later marks one begun and
// releaseClaim hands one back.
std::optional<QList<ClaimedRun>> HistoryStore::claimDueRunsOnce(const QDateTime& now) {
  const QString doing = u"claiming the due searches"_s;
  const qint64 nowSecs = now.toSecsSinceEpoch();
  if (!beginWrite()) return std::nullopt;
  const auto abort = [this] {
    rollback();
    return std::nullopt;
  };
  if (recoverLocked(nowSecs) < 0) return abort();
  QSqlQuery q(db_);
  // Due an interval after the start of the last attempt that finished ok. One that failed, was
  // stopped or was interrupted leaves the search due at the next pass: a shutdown during the
  // timer's run must not cost a whole interval of history.
  if (!q.exec(u"SELECT q.id, q.interval_s, "
              "(SELECT started FROM runs r WHERE r.query_id = q.id ORDER BY r.id DESC LIMIT 1), "
              "(SELECT status FROM runs r WHERE r.query_id = q.id ORDER BY r.id DESC LIMIT 1), "
              "(SELECT COUNT(*) FROM runs r WHERE r.query_id = q.id AND r.status = 0) "
              "FROM queries q WHERE q.interval_s > 0 ORDER BY q.id"_s))
    return failSql(doing, q.lastError()), abort();
  // Latest means highest run id. Example: interval 3600, last ok run started at 1000: at 4500 it
  // is not due (4600 > 4500), at 4600 it is. A search with no runs, or whose latest run did not
  // end ok, is due at once; interval 0 is never selected.
  QList<qint64> due;
  while (q.next()) {
    // A search with a run in progress is not claimed again.
    if (q.value(4).toInt() > 0) continue;
    const bool lastOk = !q.value(3).isNull() && q.value(3).toInt() == int(RunStatus::Ok);
    if (lastOk && q.value(2).toLongLong() + q.value(1).toLongLong() > nowSecs) continue;
    due.append(q.value(0).toLongLong());
  }
  q.finish();
  QList<ClaimedRun> claimed;
  for (qint64 queryId : due) {
    QSqlQuery ins(db_);
    // begun 0: the claim is taken but not started, so if this process dies now, recovery deletes
    // it rather than recording a failed run.
    ins.prepare(u"INSERT INTO runs (query_id, started, status, owner, begun) VALUES (?, ?, 0, ?, 0) RETURNING id"_s);
    ins.addBindValue(queryId);
    ins.addBindValue(nowSecs);
    ins.addBindValue(ownerTag());
    if (!exec(ins, doing) || !ins.next()) return abort();
    claimed.append({queryId, ins.value(0).toLongLong()});
    ins.finish();
  }
  if (!commit(doing)) return std::nullopt;
  for (const ClaimedRun& c : claimed) claims_.insert(c.runId, c.queryId);
  return claimed;
}

// Inside a write transaction: the claim is this process's, for the search it was taken for, and
// still running. Anything else is another run's row, and writing to it would mix two histories.
bool HistoryStore::checkClaim(qint64 runId, const QString& doing) {
  // Fails when the row is gone, when its owner tag is another process's, when claims_ knows the
  // run under another search, or when it is no longer running. A run claims_ does not know is
  // judged by owner and status alone.
  const QString run = u"Run "_s + QString::number(runId);
  QSqlQuery check(db_);
  check.prepare(u"SELECT status, owner, query_id FROM runs WHERE id = ?"_s);
  check.addBindValue(runId);
  if (!exec(check, doing)) return false;
  if (!check.next())
    return fail(run + u" is no longer in "_s + fileText() +
                u": its search was removed while it ran, so nothing of it was stored."_s);
  if (check.value(1).toString() != ownerTag() ||
      (claims_.contains(runId) && claims_.value(runId) != check.value(2).toLongLong()))
    return fail(run + u" in "_s + fileText() + u" is not this program's claim, so nothing of it was stored."_s);
  if (check.value(0).toInt() != int(RunStatus::Running)) return fail(run + u" has already finished."_s);
  return true;
}

// Marks a claimed run begun, after recovery and the claim check, so from then on a crash leaves it
// as an interrupted, failed run rather than a deleted claim.
bool HistoryStore::startRun(qint64 runId, const QDateTime& now) {
  const QString doing = u"starting run "_s + QString::number(runId);
  return withReconnect([&] {
    if (!beginWrite()) return false;
    if (recoverLocked(now.toSecsSinceEpoch()) < 0 || !checkClaim(runId, doing)) return rollback(), false;
    QSqlQuery q(db_);
    q.prepare(u"UPDATE runs SET begun = 1 WHERE id = ?"_s);
    q.addBindValue(runId);
    if (!exec(q, doing)) return rollback(), false;
    return commit(doing);
  });
}

// Deletes a claim that never began; a begun run cannot be handed back.
bool HistoryStore::releaseClaim(qint64 runId) {
  const QString doing = u"giving back the claim of run "_s + QString::number(runId);
  return withReconnect([&] {
    if (!beginWrite()) return false;
    if (!checkClaim(runId, doing)) return rollback(), false;
    QSqlQuery q(db_);
    q.prepare(u"DELETE FROM runs WHERE id = ? AND begun = 0"_s);
    q.addBindValue(runId);
    if (!exec(q, doing)) return rollback(), false;
    // No row deleted means the run has begun, since checkClaim has just found the row.
    if (q.numRowsAffected() != 1) return fail(u"Run "_s + QString::number(runId) + u" has begun."_s), rollback(), false;
    if (!commit(doing)) return false;
    claims_.remove(runId);
    return true;
  });
}

// Stores the observations and the outcome, retrying once after a lost connection; on success the
// run leaves claims_. Running is refused as an outcome because it is the in-progress status.
bool HistoryStore::finishRun(qint64 runId, RunStatus status, const QString& summary, const QList<Observation>& items,
                             const std::function<void(int)>& progress, const QDateTime& now) {
  if (status == RunStatus::Running) return fail(u"A run is finished as ok, failed or stopped."_s);
  if (withReconnect([&] { return finishRunOnce(runId, status, summary, items, progress, now); })) {
    claims_.remove(runId);
    return true;
  }
  // Keep the reason with the run when the store can still be written: a lock held by another
  // writer would only cost a second wait, and a lost server takes nothing. The claim then ends as
  // interrupted once this program has gone.
  if (fault_ == Fault::None) {
    const QString message = error_;
    QSqlQuery u(db_);
    // Runs on its own, outside a transaction; the owner and status guards leave another program's
    // row or a finished run untouched, and a failure of this update is ignored.
    u.prepare(u"UPDATE runs SET status = ?, ended = ?, summary = ? WHERE id = ? AND status = 0 AND owner = ?"_s);
    u.addBindValue(int(RunStatus::Failed));
    u.addBindValue(now.toSecsSinceEpoch());
    u.addBindValue(u"Not stored: "_s + message);
    u.addBindValue(runId);
    u.addBindValue(ownerTag());
    u.exec();
    error_ = message;
  }
  return false;
}

// In one transaction: check the claim, drop repeated items, find or create each item's id, insert
// the observations in chunks, set the outcome, commit. Nothing of the run is stored unless all of
// it is.
bool HistoryStore::finishRunOnce(qint64 runId, RunStatus status, const QString& summary,
                                 const QList<Observation>& items, const std::function<void(int)>& progress,
                                 const QDateTime& now) {
  const QString doing = u"run "_s + QString::number(runId);
  if (!beginWrite()) return false;
  // Ids found in this transaction; they join the cache only after the COMMIT, so ids of items a
  // rollback undid never get cached.
  QHash<std::pair<int, QString>, qint64> fresh;
  const auto abort = [&] {
    const QString message = error_;
    rollback();
    error_ = message;
    return false;
  };
  if (!checkClaim(runId, doing)) return abort();

  // Best rank first, so an item listed twice keeps its best place.
  QList<qsizetype> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  // stable_sort keeps input order among equal ranks. Example: item A at rank 5 and again at rank 2
  // is stored once, at rank 2.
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
  // 0 stands for not known yet: the cache is tried first, then this transaction's finds.
  const auto idOf = [&](const Observation* o) {
    const std::pair<int, QString> key{int(o->kind), o->key};
    return itemIds_.value(key, fresh.value(key, 0));
  };
  // Fills fresh for the wanted items, up to 200 keys per statement; matching kinds and keys as two
  // separate lists can also return other pairs, which are real items and only add correct ids.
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
  // The cache covers only items met by earlier runs of this connection; unknown ones are looked
  // up, and those still without an id are new.
  if (!lookUp(unknown)) return abort();
  QList<const Observation*> missing;
  for (const Observation* o : unknown)
    if (idOf(o) == 0) missing.append(o);
  for (qsizetype at = 0; at < missing.size(); at += kChunk) {
    const QList<const Observation*> chunk = missing.mid(at, kChunk);
    QSqlQuery q(db_);
    // ON CONFLICT DO NOTHING leaves an existing item's row, label included, untouched: here a
    // label is written only when the item is first stored.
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
  // Placeholders per row: run_id, item_id, item_rank, one per figure, then mine, in the order
  // obsHead names the columns and the binding below follows.
  const QString obsRow = u'(' + QStringList(3 + kFigureCount + 1, u"?"_s).join(u',') + u')';
  QSqlQuery full(db_);
  // Prepared once and reused for every full chunk; only a shorter last chunk gets its own
  // statement. Example: 450 rows go as 200, 200, then 50.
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
    // Progress comes after each chunk but the last; the full count is reported only after the
    // commit. With 450 rows: 200, 400, then 450.
    if (progress && stored < rows.size()) progress(stored);
  }
  QSqlQuery done(db_);
  done.prepare(u"UPDATE runs SET status = ?, ended = ?, summary = ? WHERE id = ?"_s);
  done.addBindValue(int(status));
  done.addBindValue(now.toSecsSinceEpoch());
  done.addBindValue(text(summary));
  done.addBindValue(runId);
  if (!exec(done, doing)) return abort();
  // COMMIT goes through execSql rather than commit() so a failure passes through abort, which
  // rolls back and keeps the message.
  if (!execSql(u"COMMIT"_s, doing)) return abort();
  itemIds_.insert(fresh);
  if (progress) progress(stored);
  return true;
}

// Every run of the search, those in progress included, in id order; a failed read gives an empty
// list with error_ set.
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

// nullopt both for a missing run and a failed read; snapshot tells them apart by error_.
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
    // An empty error_ means the run is simply absent, so a message is made for it; a read failure
    // keeps its own.
    if (error_.isEmpty()) fail(u"Run "_s + QString::number(runId) + u" is not in "_s + fileText() + u'.');
    return std::nullopt;
  }
  Snapshot s;
  s.status = info->status;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  // Items come in rank order, with the figure columns from column 4 and mine after them.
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

// One point per finished run of the search, in run order, whether or not the item was in it; runs
// still in progress are left out.
std::optional<QList<HistoryPoint>> HistoryStore::history(qint64 queryId, ItemKind kind, const QString& key) {
  QSqlQuery item(db_);
  item.prepare(u"SELECT id FROM items WHERE kind = ? AND key = ?"_s);
  item.addBindValue(int(kind));
  item.addBindValue(key);
  if (!exec(item, u"reading an item's history"_s)) return std::nullopt;
  // -1 when the item was never stored, so the join finds no observation and every run comes back
  // unseen.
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
    // seen follows item_rank: the LEFT JOIN gives NULL there for a run without the item, and rank,
    // figures and mine are then not read.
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
