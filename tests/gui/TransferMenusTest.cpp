// The tables' send commands on a real main window: what the receiving tools get, which items can
// be chosen while a receiver is missing, and how the receiving memos take repeated sends.
#include "MainFormRig.h"
#include "kit/MemoLines.h"
#include "kit/MessageBoxPort.h"
#include "grid/GridView.h"
#include "menus/GridMenuBuilder.h"
#include "menus/GridMenus.h"
#include "table/GridModel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <map>

using namespace tessaly;
using namespace tessaly::gui;
using namespace Qt::StringLiterals;

namespace {

class TransferMenusTest : public ::testing::Test {
protected:
  GridMenus& menus() { return rig.grids().menus(); }
  ResultsTable& table(const QString& name) { return *rig.grids().tableNamed(name); }

  // Stands in for a tool owning `name`: records every delivery.
  void receive(const QString& name) {
    rig.form->sendTargets().add(name, [this, name](const QStringList& items) { received[name].append(items); });
  }
  // Appends rows of (column title, value), ticking those asked for.
  void addRows(const QString& grid, const QList<QList<QPair<QString, QString>>>& rows, const QList<bool>& ticks = {}) {
    ResultsTable& t = table(grid);
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const int r = isGridEmpty(t) ? 1 : t.addRow();
      t.addCheckBox(r, i < ticks.size() && ticks[i]);
      for (const auto& [title, value] : rows[i]) InsertToGridFNC(t, value, title, r);
    }
  }
  void highlight(const QString& grid, int dataRow, const QString& title) {
    GridView* v = rig.grids().viewNamed(grid);
    v->selectionModel()->select(v->gridModel()->index(dataRow - 1, GetColIndex(table(grid), title)),
                                QItemSelectionModel::ClearAndSelect);
  }
  // The item as the context menu of `grid` shows it when it opens.
  QAction* item(const QString& grid, const char* name) {
    QMenu* menu = menus().prepareContextMenu(rig.grids().viewNamed(grid));
    return menu ? findMenuAction(menu, QLatin1String(name)) : nullptr;
  }
  void trigger(const QString& grid, const char* name) {
    QAction* a = item(grid, name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
  QStringList warnings() const {
    QStringList out;
    for (const auto& m : rig.form->port().messages())
      if (m.kind == MessageBoxPort::Kind::Warning) out << m.text;
    return out;
  }

  test::MainFormRig rig;
  std::map<QString, QList<QStringList>> received;
};

const QString kKeywordGrid = u"KeywordGrid"_s;

TEST_F(TransferMenusTest, SendsReachRegisteredToolsAndWaitDisabledForMissingOnes) {
  addRows(kKeywordGrid, {{{u"Keyword"_s, u"red shoes"_s}}, {{u"Keyword"_s, u"blue hat"_s}}}, {false, true});
  receive(u"PinsSearchEdit"_s);
  receive(u"TopicKeywordsMemo"_s);
  highlight(kKeywordGrid, 1, u"Keyword"_s);

  // Registered receivers: the item is live and the receiver gets the selected row's keyword.
  trigger(kKeywordGrid, "SendToPinSearchMI");
  EXPECT_EQ(received[u"PinsSearchEdit"_s], QList<QStringList>{{u"red shoes"_s}});
  trigger(kKeywordGrid, "SendSelectedKeywordsToAnnotaionsMI");
  EXPECT_EQ(received[u"TopicKeywordsMemo"_s], QList<QStringList>{{u"blue hat"_s}});

  // The window's own tools own these: their items are live.
  for (const char* name : {"SendToBoardSearchMI", "SendToPeopleSearchMI", "SendAllToKEMI"}) {
    QAction* a = item(kKeywordGrid, name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }

  // Without a tool owning the trends list: present, not choosable, and nothing arrives.
  rig.form->sendTargets().remove(u"TrendsImportMemo"_s);
  QAction* trends = item(kKeywordGrid, "SendSelectedToTrendsMI");
  ASSERT_NE(trends, nullptr);
  EXPECT_FALSE(trends->isEnabled());
  trends->trigger();
  EXPECT_EQ(received.count(u"TrendsImportMemo"_s), 0u);
  EXPECT_TRUE(warnings().isEmpty());

  // A tool registering later brings its item alive the next time the menu opens.
  receive(u"TrendsImportMemo"_s);
  trigger(kKeywordGrid, "SendSelectedToTrendsMI");
  EXPECT_EQ(received[u"TrendsImportMemo"_s], QList<QStringList>{{u"blue hat"_s}});
}

TEST_F(TransferMenusTest, ListSendsWarnInsteadOfSendingNothing) {
  receive(u"TrendsImportMemo"_s);
  receive(u"KEImportMemo"_s);
  trigger(kKeywordGrid, "SendAllToTrendsMI");
  addRows(kKeywordGrid, {{{u"Keyword"_s, u"red"_s}}, {{u"Keyword"_s, u""_s}}, {{u"Keyword"_s, u"blue"_s}}});
  trigger(kKeywordGrid, "SendSelectedToKEMI");
  EXPECT_EQ(warnings(), (QStringList{u"There is no data in the table"_s,
                                      u"There are no selected rows. Select the checkboxes for the keywords you want "
                                      u"to send to the keywords everywhere tool."_s}));
  EXPECT_EQ(received.count(u"TrendsImportMemo"_s) + received.count(u"KEImportMemo"_s), 0u);

  // ALL to Trends keeps the blank row as an empty line; ALL to Keywords Everywhere skips it.
  trigger(kKeywordGrid, "SendAllToTrendsMI");
  trigger(kKeywordGrid, "SendAllToKEMI");
  EXPECT_EQ(received[u"TrendsImportMemo"_s], QList<QStringList>{(QStringList{u"red"_s, u""_s, u"blue"_s})});
  EXPECT_EQ(received[u"KEImportMemo"_s], QList<QStringList>{(QStringList{u"red"_s, u"blue"_s})});
}

TEST_F(TransferMenusTest, MemosAppendListsButAddEachNameOnce) {
  // The receivers as their owners write them, with the shared helper.
  QPlainTextEdit trends, topics, pins;
  rig.form->sendTargets().add(u"TrendsImportMemo"_s, [&](const QStringList& items) { appendLines(&trends, items, false); });
  rig.form->sendTargets().add(u"TopicKeywordsMemo"_s, [&](const QStringList& items) { appendLines(&topics, items, true); });
  rig.form->sendTargets().add(u"TopicPinsMemo"_s, [&](const QStringList& items) { appendLines(&pins, items, true); });
  topics.setPlainText(u"Cake\n"_s);

  addRows(kKeywordGrid, {{{u"Keyword"_s, u"cake"_s}}, {{u"Keyword"_s, u"Pie"_s}}}, {true, true});
  for (int i = 0; i < 2; ++i) {
    trigger(kKeywordGrid, "SendSelectedToTrendsMI");
    trigger(kKeywordGrid, "SendAllKeywordsToAnnotaionsMI");
  }
  EXPECT_EQ(trends.toPlainText(), u"cake\nPie\ncake\nPie"_s);
  EXPECT_EQ(topics.toPlainText(), u"Cake\nPie"_s);

  // Pins: the link targets of "Pin ID" and the names of "Annotations", suffixes dropped.
  const QString pinGrid = u"PinGrid"_s;
  addRows(pinGrid,
          {{{u"Pin ID"_s, u"<a href=\"https://p.test/pin/1/\">1</a>"_s}, {u"Annotations"_s, u"Tart (food), pie"_s}},
           {{u"Pin ID"_s, u"<a href=\"https://p.test/pin/2/\">2</a>"_s}, {u"Annotations"_s, u"Scone"_s}}},
          {true, false});
  trigger(pinGrid, "SendSelectedPinsToAnnotationsMI");
  trigger(pinGrid, "SendAllPinsToAnnotationsMI");
  EXPECT_EQ(pins.toPlainText(), u"https://p.test/pin/1/\nhttps://p.test/pin/2/"_s);
  trigger(pinGrid, "SendSelectedAnnotationsToAnnotationsMI");
  EXPECT_EQ(topics.toPlainText(), u"Cake\nPie\nTart"_s);
}

TEST_F(TransferMenusTest, AnalyzeHandsTheSelectedBoardOrUserToThePinsTool) {
  // The Pins tab owns the analysis; the stand-in below replaces it so no dialog opens.
  EXPECT_TRUE(rig.form->sendTargets().has(u"AnalyzePins"_s));
  receive(u"AnalyzePins"_s);

  const QString boards = u"BoardGrid"_s, users = u"UserGrid"_s;
  addRows(boards, {{{u"Board ID"_s, u"<a href=\"https://p.test/b/\">987</a>"_s}, {u"Pin Count"_s, u"1,234"_s}},
                   {{u"Board ID"_s, u"654"_s}, {u"Pin Count"_s, u"many"_s}}});
  addRows(users, {{{u"Username"_s, u" anna "_s}, {u"Pin Count"_s, u"450"_s}}});
  highlight(boards, 1, u"Pin Count"_s);
  trigger(boards, "AnalyzeSelectedBoardPinsMI");
  highlight(boards, 2, u"Board ID"_s);
  trigger(boards, "AnalyzeSelectedBoardPinsMI");  // not a whole number: nothing happens
  highlight(users, 1, u"Username"_s);
  trigger(users, "AnalyzeSelectedUserPinsMI");
  EXPECT_EQ(received[u"AnalyzePins"_s], (QList<QStringList>{{boards, u"987"_s, u"1234"_s}, {users, u"anna"_s, u"450"_s}}));
  EXPECT_TRUE(warnings().isEmpty());
}

}  // namespace
