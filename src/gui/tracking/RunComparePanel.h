#pragma once
// Under the Tracking tab's list: which two finished runs of the selected search "Show changes"
// compares ("From" and "To", the last two unless the user picks others), and "History", which
// opens one item of the Changes table over every run of the search it was compared for.
#include "tracking/HistoryStore.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QPushButton;

namespace tessaly::gui {

struct ToolContext;
class ItemHistoryForm;

class RunComparePanel : public QWidget {
  Q_OBJECT
public:
  // `context` must outlive the panel.
  RunComparePanel(ToolContext& context, QWidget* parent = nullptr);
  ~RunComparePanel() override;

  // Lists the finished runs of the search named `name` (empty: none) in both choosers. The last
  // two are chosen, unless the user picked a pair of this same search that is still there.
  void setSearch(const QString& name);
  // The finished runs listed, oldest first.
  const QList<tracking::RunInfo>& runs() const { return runs_; }
  QComboBox* fromChooser() const { return FromCBX; }
  QComboBox* toChooser() const { return ToCBX; }

  // "Show changes": the chosen pair of the search's runs into the Changes table. Returns the
  // line that describes the comparison, or std::nullopt when it was refused or failed (a message
  // has said why).
  std::optional<QString> showChanges(tracking::HistoryStore& store, const tracking::SavedQuery& query);
  // The search whose runs the Changes table shows now; empty before the first comparison.
  const QString& comparedSearch() const { return compared_; }

  // The history chart, once "History" has made it.
  ItemHistoryForm* historyForm() const;

public Q_SLOTS:
  // "History": the item on the Changes table's current row over the runs of its search.
  void HistoryBtnClick();

private:
  void fill(tracking::HistoryStore& store, const tracking::SavedQuery& query);
  void clearChoosers();
  qsizetype chosenIndex(const QComboBox* chooser) const;

  ToolContext& ctx_;
  QComboBox* FromCBX = nullptr;
  QComboBox* ToCBX = nullptr;
  QPushButton* HistoryBtn = nullptr;
  QString search_;  // the search listed in the choosers, kept while the list is read again
  // The runs the user picked for search_ (0: none), kept when the list is read again.
  qint64 pickedFrom_ = 0, pickedTo_ = 0;
  QList<tracking::RunInfo> runs_;
  QString compared_;
  // Items per ended run, which never change: by store, then by run id and start (a removed
  // search's run ids may be given again), so a long history is counted once, not at each click.
  QString countsLocation_;
  QHash<std::pair<qint64, qint64>, int> itemCounts_;
  QPointer<ItemHistoryForm> historyForm_;
};

}  // namespace tessaly::gui
