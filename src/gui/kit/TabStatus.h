#pragma once
// Each main tab's own status lines (StatusLabel1..3): a text written for a tab stays with that
// tab, and the labels show the texts of the tab in view. A run's texts belong to the tab it was
// started from, even when the user looks at another tab meanwhile.
#include <QHash>
#include <QString>
#include <array>
#include <functional>

namespace tessaly::gui {

class TabStatus {
public:
  // `show` puts a text into the visible label 1..3.
  explicit TabStatus(std::function<void(int label, const QString& text)> show);

  // The tab in view: the labels show its texts.
  void setShownTab(int tab);
  int shownTab() const { return shown_; }

  // A run starts: texts without a named tab go to the tab in view now, until the run's closing
  // words are written (closeRun).
  void beginRun();
  // The run has ended; texts still go to its tab until closeRun.
  void endRun();
  // The run's closing words have been written: texts without a named tab go to the tab in view.
  void closeRun();
  bool running() const { return running_; }

  // The tab a text without a named tab belongs to: the run's while there is one, else the tab in view.
  int owner() const { return runTab_ >= 0 ? runTab_ : shown_; }

  // Writes a text of `tab`; the label changes only when that tab is in view.
  void write(int tab, int label, const QString& text);
  // Writes a text of owner().
  void write(int label, const QString& text) { write(owner(), label, text); }
  // A tab's present text of label 1..3 (empty for other labels).
  QString text(int tab, int label) const;

private:
  using Lines = std::array<QString, 3>;
  std::function<void(int, const QString&)> show_;
  QHash<int, Lines> lines_;
  int shown_ = 0;
  int runTab_ = -1;
  bool running_ = false;
};

}  // namespace tessaly::gui
