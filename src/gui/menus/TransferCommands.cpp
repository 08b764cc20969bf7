/*
 * Maps each send or analysis menu command to a row of kSends, which names the receiver, the kind
 * of items and the rows and column they are read from. sendTargetOf and enableSends use only the
 * receiver name to decide whether an item can be chosen. runSend looks the command up again,
 * checks when it is triggered that the receiver is still registered, reads the items through the
 * table helpers and hands them to SendTargets::send. Commands missing from kSends are not sends:
 * the lookup gives null and runSend returns false, so the caller's own handling takes over.
 */
#include "menus/TransferCommands.h"

#include "kit/SendTargets.h"
#include "menus/GridMenuBuilder.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"
#include "table/Transfer.h"

#include <QAction>
#include <QMenu>

namespace tessaly::gui {

namespace {

// The kind picks the branch in runSend, which decides how the items are read and what shape of
// list the receiver gets.
enum class SendKind { SingleValue, KeywordList, AnnotationItems, PinAnalysis, BoardAnalysis };

// One row per send command. Fields a kind does not use hold fillers (Trends for tool, nullptr for
// column), and runSend never reads them for that kind.
struct SendCommand {
  const char* command;
  const char* target;
  SendKind kind;
  // Selected or all rows. Only the KeywordList and AnnotationItems branches read it.
  TransferRows rows;
  ListTool tool;       // KeywordList only
  const char* column;  // SingleValue and AnnotationItems
};

// Short aliases that keep each kSends row on one line.
constexpr TransferRows Sel = TransferRows::Selected;
constexpr TransferRows All = TransferRows::All;
constexpr ListTool Trends = ListTool::Trends;
constexpr ListTool KE = ListTool::KeywordsEverywhere;

// clang-format off
const SendCommand kSends[] = {
    {MenuCommand::SendToPinSearch, "PinsSearchEdit", SendKind::SingleValue, Sel, Trends, "Keyword"},
    {MenuCommand::SendToBoardSearch, "BoardsSearchEdit", SendKind::SingleValue, Sel, Trends, "Keyword"},
    {MenuCommand::SendToPeopleSearch, "PeopleSearchEdit", SendKind::SingleValue, Sel, Trends, "Keyword"},
    {MenuCommand::SendSelectedToTrends, "TrendsImportMemo", SendKind::KeywordList, Sel, Trends, nullptr},
    {MenuCommand::SendAllToTrends, "TrendsImportMemo", SendKind::KeywordList, All, Trends, nullptr},
    {MenuCommand::SendSelectedToKE, "KEImportMemo", SendKind::KeywordList, Sel, KE, nullptr},
    {MenuCommand::SendAllToKE, "KEImportMemo", SendKind::KeywordList, All, KE, nullptr},
    {MenuCommand::SendSelectedKeywordsToAnnotations, "TopicKeywordsMemo", SendKind::AnnotationItems, Sel, Trends, "Keyword"},
    {MenuCommand::SendAllKeywordsToAnnotations, "TopicKeywordsMemo", SendKind::AnnotationItems, All, Trends, "Keyword"},
    {MenuCommand::SendSelectedPinsToAnnotations, "TopicPinsMemo", SendKind::AnnotationItems, Sel, Trends, "Pin ID"},
    {MenuCommand::SendAllPinsToAnnotations, "TopicPinsMemo", SendKind::AnnotationItems, All, Trends, "Pin ID"},
    {MenuCommand::SendSelectedAnnotationsToAnnotations, "TopicKeywordsMemo", SendKind::AnnotationItems, Sel, Trends, "Annotations"},
    {MenuCommand::SendAllAnnotationsToAnnotations, "TopicKeywordsMemo", SendKind::AnnotationItems, All, Trends, "Annotations"},
    {MenuCommand::SendSelectedInterestsToAnnotations, "TopicKeywordsMemo", SendKind::AnnotationItems, Sel, Trends, "Related Interests"},
    {MenuCommand::SendAllInterestsToAnnotations, "TopicKeywordsMemo", SendKind::AnnotationItems, All, Trends, "Related Interests"},
    {MenuCommand::AnalyzeSelectedBoardPins, "AnalyzePins", SendKind::PinAnalysis, Sel, Trends, nullptr},
    {MenuCommand::AnalyzeSelectedUserPins, "AnalyzePins", SendKind::PinAnalysis, Sel, Trends, nullptr},
    {MenuCommand::AnalyzeSelectedUserBoards, "AnalyzeBoardsForUser", SendKind::BoardAnalysis, Sel, Trends, nullptr},
};
// clang-format on

const SendCommand* findSend(const QString& command) {
  // Linear scan over the 18 rows in table order; the first row whose command matches wins, and an
  // unknown command gives null.
  for (const SendCommand& s : kSends)
    if (command == QLatin1String(s.command)) return &s;
  return nullptr;
}

}  // namespace

QString sendTargetOf(const QString& command) {
  const SendCommand* s = findSend(command);
  // Several commands share one receiver (both Trends sends give "TrendsImportMemo"), so whether an
  // item is enabled depends on the receiver, not on the command.
  return s ? QLatin1String(s->target) : QString();
}

void enableSends(QMenu* menu, const SendTargets* targets) {
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    // Recurses into submenus first so nested send items are covered, then still checks the action
    // itself.
    if (QMenu* sub = a->menu()) enableSends(sub, targets);
    // An action without a send command gets an empty target and is left untouched, so separators
    // and other items keep their own enabled state.
    const QString target = sendTargetOf(a->property(MenuCommand::kProperty).toString());
    if (!target.isEmpty()) a->setEnabled(targets && targets->has(target));
  }
}

bool runSend(const QString& command, ResultsTable& grid, const HighlightedCells& highlighted, UserPort& port,
             const SendTargets* targets) {
  const SendCommand* s = findSend(command);
  if (!s) return false;
  // A disabled item can still be triggered from code: without a receiver nothing is read or warned.
  const QString target = QLatin1String(s->target);
  // Returns true even though nothing was delivered: the command was recognised as a send, and the
  // caller must not run it as something else.
  if (!targets || !targets->has(target)) return true;

  switch (s->kind) {
    case SendKind::SingleValue: {
      // The column's text in the selected row. An empty value is dropped rather than clearing the
      // receiver.
      const QString value = SelectedRowText(grid, QLatin1String(s->column), highlighted);
      if (!value.isEmpty()) targets->send(target, {value});
      break;
    }
    case SendKind::KeywordList: {
      // Rows are picked by s->rows and formatted for s->tool, with port passed so the reader can
      // warn. An empty result sends nothing.
      const QStringList items = KeywordListItems(grid, s->rows, s->tool, port);
      if (!items.isEmpty()) targets->send(target, items);
      break;
    }
    case SendKind::AnnotationItems: {
      // An empty table only warns; rows chosen without items still reach the owner, whose tab
      // shows when its memo already holds text.
      const bool empty = isGridEmpty(grid);
      // Delivery is gated on the table being non-empty, not on the item count, so a non-empty
      // table can deliver an empty list.
      const QStringList items = AnnotationToolItems(grid, QLatin1String(s->column), s->rows, port);
      if (!empty) targets->send(target, items);
      break;
    }
    case SendKind::PinAnalysis: {
      // Only the first highlighted row is analysed; with no usable row the optional is empty and
      // nothing is sent. The pin analysis puts the table name first so the receiver can tell the
      // two tables apart; a count of 42 travels as the string "42".
      const std::optional<AnalysisSource> source = PinAnalysisSource(grid, FirstHighlightedRow(grid, highlighted));
      if (source) targets->send(target, {grid.name(), source->id, QString::number(source->count)});
      break;
    }
    case SendKind::BoardAnalysis: {
      const std::optional<AnalysisSource> source = BoardAnalysisSource(grid, FirstHighlightedRow(grid, highlighted));
      // The board analysis sends only the id and the count, without a table name.
      if (source) targets->send(target, {source->id, QString::number(source->count)});
      break;
    }
  }
  return true;
}

}  // namespace tessaly::gui
