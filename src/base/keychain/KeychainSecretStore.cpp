#include "KeychainSecretStore.h"

#ifdef TESSALY_HAVE_KEYCHAIN
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#endif

namespace tessaly {

#ifdef TESSALY_HAVE_KEYCHAIN
namespace {

struct JobOutcome {
  bool finished = false;
  QKeychain::Error error = QKeychain::OtherError;
  QString text;
};

// A desktop keyring may ask the user to unlock it, so the wait is long; it is bounded because
// a half-started session bus can leave a job without an answer, and the caller must go on.
constexpr int kJobTimeoutMs = 60000;

// Runs one job to its end in a local loop. The job deletes itself when it finishes, even after a
// timeout, so a late answer never lands on a stack that has gone.
JobOutcome runJob(QKeychain::Job* job) {
  JobOutcome out;
  QEventLoop loop;
  job->setAutoDelete(true);
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&out, &loop](QKeychain::Job* done) {
    out.finished = true;
    out.error = done->error();
    if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done)) out.text = reader->textData();
    loop.quit();
  });
  QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
  job->start();
  if (!out.finished) loop.exec();
  return out;
}

bool backendAnswered(QKeychain::Error e) { return e == QKeychain::NoError || e == QKeychain::EntryNotFound; }

}  // namespace
#endif

KeychainSecretStore::KeychainSecretStore(const QString& service) : service_(service) {}

bool KeychainSecretStore::available() const {
#ifdef TESSALY_HAVE_KEYCHAIN
  if (!available_) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(QStringLiteral("availability-probe"));
    const JobOutcome out = runJob(job);
    available_ = out.finished && backendAnswered(out.error);
  }
  return *available_;
#else
  return false;
#endif
}

QString KeychainSecretStore::read(const QString& account) {
#ifdef TESSALY_HAVE_KEYCHAIN
  if (available_.value_or(true)) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(account);
    const JobOutcome out = runJob(job);
    available_ = out.finished && backendAnswered(out.error);
    if (out.finished && out.error == QKeychain::NoError) return out.text;
  }
#endif
  return session_.value(account);
}

bool KeychainSecretStore::write(const QString& account, const QString& secret) {
#ifdef TESSALY_HAVE_KEYCHAIN
  if (available()) {
    QKeychain::Job* job = nullptr;
    if (secret.isEmpty()) {
      job = new QKeychain::DeletePasswordJob(service_);
    } else {
      auto* writer = new QKeychain::WritePasswordJob(service_);
      writer->setTextData(secret);
      job = writer;
    }
    job->setKey(account);
    const JobOutcome out = runJob(job);
    const bool stored = out.finished && (out.error == QKeychain::NoError ||
                                         (secret.isEmpty() && out.error == QKeychain::EntryNotFound));
    if (stored) {
      session_.remove(account);
      return true;
    }
  }
#endif
  if (secret.isEmpty()) session_.remove(account);
  else session_.insert(account, secret);
  return false;
}

}  // namespace tessaly
