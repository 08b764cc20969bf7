#pragma once
// The Tracking tab: the saved searches of the history store in the data folder with their last
// run and when each is next due, run on request (one, or every due one) with the window's
// progress and "Stop", and what changed between a search's last two runs written into the
// Changes table below, where the grid's sorting, filters and file writers work on it.
#include "kit/ToolContext.h"
#include "tracking/HistoryStore.h"

#include <QObject>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tessaly::tracking {
class Tracker;
}

namespace tessaly::gui {

class RunComparePanel;

class TrackingTab : public ToolTab {
  Q_OBJECT
public:
  // `context` must outlive the tab.
  TrackingTab(ToolContext& context, QObject* parent = nullptr);
  ~TrackingTab() override;

  QWidget* controls() override;

  // The list read again from the store; false (and the reason under the list) when the store
  // could not be opened or read.
  bool refresh();
  // The name of the search selected in the list; empty for none.
  QString selectedName() const;
  bool selectName(const QString& name);
  bool isRunning() const { return tracker_ != nullptr; }
  RunComparePanel* comparePanel() const { return compare_; }

public Q_SLOTS:
  // "Run": the selected search now.
  void RunBtnClick();
  // "Run due": every search whose interval has passed, claimed so a scheduled command-line run
  // at the same time never runs one of them twice.
  void RunDueBtnClick();
  // "Remove": the selected search with its runs, after a question.
  void RemoveBtnClick();
  // "Show changes": the two finished runs of the selected search chosen under the list (by
  // default its last two) into the Changes table.
  void ShowChangesBtnClick();

private:
  bool openStore(tracking::HistoryStore& store, bool quiet);
  // For the buttons that act on the selected search: when no run is going, `store` opened and
  // the search read from it; else std::nullopt, the user told why.
  std::optional<tracking::SavedQuery> selectedQuery(tracking::HistoryStore& store);
  bool busy();
  // Runs the planned searches one after another through one tracker; "Stop" ends the run in
  // progress (stored as stopped) and the rest of the plan.
  void runPlan(tracking::HistoryStore& store, const QList<std::pair<tracking::SavedQuery, qint64>>& plan);
  void showProblem(const QString& text);

  ToolContext& ctx_;
  QWidget* frame_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* storeLabel_ = nullptr;
  RunComparePanel* compare_ = nullptr;
  tracking::Tracker* tracker_ = nullptr;
  bool stopAsked_ = false;
};

}  // namespace tessaly::gui
