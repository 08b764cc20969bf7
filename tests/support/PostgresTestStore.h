#pragma once
// The PostgreSQL server scripts/test-postgres.sh starts for the tracking store's tests: its
// address (empty when none runs), and a wipe of the store's tables before a test, done raw,
// not through the store, since a test may have left a schema the store refuses to open.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUrl>

namespace tessaly::test {

inline QString postgresTestUrl() { return qEnvironmentVariable("TESSALY_TEST_POSTGRES_URL"); }

// Empty when the tables are gone; else what failed.
inline QString wipePostgresStore(const QString& location) {
  const QString connection = QStringLiteral("wipe");
  QString error;
  {
    const QUrl url(location);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(url.host());
    db.setPort(url.port());
    db.setUserName(url.userName());
    db.setDatabaseName(url.path().mid(1));
    if (!db.open()) {
      error = db.lastError().text();
    } else {
      QSqlQuery q(db);
      for (const char* t : {"observations", "items", "runs", "queries", "meta"})
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(t))) {
          error = q.lastError().text();
          break;
        }
      q.finish();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  return error;
}

}  // namespace tessaly::test
