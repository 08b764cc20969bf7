#pragma once
// For the Tracking tab's tests: saved searches and finished runs put straight into the history
// store, and the window's buttons and messages as a user meets them.
#include "MainFormRig.h"
#include "kit/MessageBoxPort.h"
#include "tools/Query.h"
#include "tracking/HistoryStore.h"
#include "tracking/TrackingTab.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace tessaly::test {

// A saved search for `query`, run on request unless `interval` (seconds) says otherwise; 0 when
// the store refused it.
inline qint64 addTrackedSearch(tracking::HistoryStore& store, const QString& name, const Query& query,
                               qint64 interval = 0) {
  const QString json = QString::fromUtf8(QJsonDocument(query.toJson()).toJson(QJsonDocument::Compact));
  const std::optional<qint64> id = store.addQuery({0, name, queryToolName(query.tool), json, interval});
  EXPECT_TRUE(id) << store.error().toStdString();
  return id.value_or(0);
}

// A run started at `at` that ended a minute later with `status` and `items`; its id, 0 when the
// store refused it.
inline qint64 addFinishedRun(tracking::HistoryStore& store, qint64 queryId, tracking::RunStatus status,
                             const QList<tracking::Observation>& items,
                             const QDateTime& at = QDateTime::currentDateTimeUtc()) {
  const std::optional<qint64> run = store.beginRun(queryId, at);
  EXPECT_TRUE(run) << store.error().toStdString();
  if (!run) return 0;
  EXPECT_TRUE(store.finishRun(*run, status, {}, items, {}, at.addSecs(60))) << store.error().toStdString();
  return *run;
}

inline void clickButton(QWidget* window, const char* name) {
  auto* b = window->findChild<QAbstractButton*>(QLatin1String(name));
  ASSERT_NE(b, nullptr) << name;
  QTest::mouseClick(b, Qt::LeftButton);
}

inline QStringList portMessages(const gui::MessageBoxPort& port, gui::MessageBoxPort::Kind kind) {
  QStringList out;
  for (const auto& m : port.messages())
    if (m.kind == kind) out << m.text;
  return out;
}

// The window shown with its Tracking tab, and the store its settings name, open.
class TrackingWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    tab = rig.form->findChild<gui::TrackingTab*>();
    ASSERT_NE(tab, nullptr);
    rig.form->show();
    ASSERT_TRUE(store.open(tracking::HistoryStore::defaultLocation(rig.form->settings())))
        << store.error().toStdString();
  }
  void click(const char* name) { clickButton(rig.form.get(), name); }
  QStringList messages(gui::MessageBoxPort::Kind kind) const { return portMessages(rig.form->port(), kind); }

  MainFormRig rig;
  tracking::HistoryStore store;
  gui::TrackingTab* tab = nullptr;
};

}  // namespace tessaly::test
