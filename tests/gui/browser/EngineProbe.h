#pragma once
// Whether the browser engine starts on this machine: a blank page must load in a view. Tests
// that need the engine skip with the reason when it does not.
#include "browser/WebPageView.h"

#include <QDir>
#include <QSignalSpy>
#include <QUuid>
#include <QTest>

namespace tessaly::test {

// A fresh data folder for one test (TESSALY_DATA_DIR while the object lives), inside the folder the
// test program removes once the engine has shut down.
class EngineDataDir {
public:
  EngineDataDir() : old_(qgetenv("TESSALY_DATA_DIR")) {
    path_ = QString::fromUtf8(qgetenv("TESSALY_BROWSER_TEST_ROOT")) + QLatin1Char('/') +
            QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/');
    QDir().mkpath(path_);
    qputenv("TESSALY_DATA_DIR", path_.toUtf8());
  }
  ~EngineDataDir() { qputenv("TESSALY_DATA_DIR", old_); }
  QString path() const { return path_; }

private:
  QByteArray old_;
  QString path_;
};

inline QString browserEngineProblem() {
  static const QString problem = [] {
    if (const QString missing = gui::WebPageView::engineProblem(); !missing.isEmpty()) return missing;
    EngineDataDir dir;
    gui::WebPageView view(dir.path(), QStringLiteral("Probe"));
    QSignalSpy done(&view, &gui::WebPageView::loadFinished);
    QSignalSpy stopped(&view, &gui::WebPageView::engineStopped);
    view.loadHtml(QStringLiteral("<p>probe</p>"));
    if (!QTest::qWaitFor([&] { return !done.isEmpty() || !stopped.isEmpty(); }, 30000))
      return QStringLiteral("the web engine did not load a blank page within 30 s");
    if (!stopped.isEmpty()) return stopped.first().first().toString();
    if (!done.first().first().toBool()) return QStringLiteral("the web engine failed to load a blank page");
    return QString();
  }();
  return problem;
}

}  // namespace tessaly::test

#define SKIP_WITHOUT_BROWSER_ENGINE()                                                              \
  do {                                                                                             \
    const QString why = ::tessaly::test::browserEngineProblem();                                   \
    if (!why.isEmpty()) GTEST_SKIP() << "browser engine unavailable: " << why.toStdString();       \
  } while (0)
