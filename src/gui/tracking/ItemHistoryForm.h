#pragma once
// One tracked item over the runs of its search ("Item History"), in the program's large chart
// window: the figure chosen beside "Save" (a pin's saves, a board's followers, a keyword's volume
// or trend averages, or the item's rank) as one point per run that listed the item, and the whole
// history saved as CSV or JSON Lines exactly as `track history` writes it.
#include "charts/ChartWindow.h"
#include "tracking/ItemHistory.h"

#include <QMap>

#include <optional>

class QComboBox;

namespace tessaly::gui {

class ItemHistoryForm : public ChartWindow {
  Q_OBJECT
public:
  static const ChartWindowKind& windowKind();
  // The chart window reads no table row here; `changes` only stands in as its source table and
  // must outlive the window.
  ItemHistoryForm(ResultsTable& changes, AppSettings& settings, QWidget* parent = nullptr);

  // Draws the item's first figure that any run has (else its rank) and shows the window.
  // `label` is what a person reads for the item (a title, a name); it may be empty. `captions`
  // names figures as the search's table does ("Pinner Followers"); others keep their own name.
  void showHistory(const QString& searchName, const QString& label, const tracking::ItemHistory& history,
                   const QMap<tracking::Figure, QString>& captions = {});
  const tracking::ItemHistory& history() const { return history_; }

  // What the figure chooser offers, in its order; std::nullopt stands for the rank.
  QList<std::optional<tracking::Figure>> chartable() const { return choices_; }
  std::optional<tracking::Figure> shownFigure() const;
  bool showFigure(std::optional<tracking::Figure> figure);
  // Which runs the chart leaves out and why.
  QString noteText() const;

  // "csv" or "jsonl": the save dialog in the working folder (the chart window's chooseSaveFile
  // hook stands in for it), then the history in the `track history` layout. False when nothing
  // was written (cancelled, or the write failed: then a message says so).
  bool saveHistory(const QString& extension);

private:
  void drawChosen();
  QString caption(std::optional<tracking::Figure> figure) const;

  AppSettings& appSettings_;
  QString searchName_;
  QString label_;
  tracking::ItemHistory history_;
  QList<std::optional<tracking::Figure>> choices_;
  QMap<tracking::Figure, QString> captions_;
  QComboBox* FigureCBX = nullptr;
  QLabel* NoteLabel = nullptr;
};

}  // namespace tessaly::gui
