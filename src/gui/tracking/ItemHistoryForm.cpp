/*
 * A chart window that plots one item's history across a search's runs, showing one figure or the
 * rank at a time. showHistory stores the history, builds the choices and fills the figure combo.
 * The choices are each bar-friendly figure that has a value in some run that saw the item, then
 * the rank if any run saw it at all. drawChosen turns the current choice into chart points and a
 * note about the runs it could not chart, and runs again on every combo change. The save popup
 * taken from ChartWindow has its chart-data saves hidden and gains CSV and JSON Lines history
 * saves, which write through QSaveFile and record the folder.
 */
#include "tracking/ItemHistoryForm.h"

#include "core/AppSettings.h"
#include "core/Shell.h"
#include "core/TextHelpers.h"
#include "kit/MessageBoxPort.h"
#include "tracking/Schedule.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QSignalBlocker>

#include <cmath>

namespace tessaly::gui {

using namespace Qt::StringLiterals;
using namespace tessaly::tracking;

namespace {

// Caption of the rank choice, which has no Figure.
const QString kRankCaption = u"Rank (1 is the top)"_s;

// Slope and spike are signed fractions: bars rising from 0 in whole steps would misstate them,
// so they stay in the saved history only.
bool chartsAsBars(Figure f) { return f != Figure::TrendSlope && f != Figure::TrendSpike; }

// A nullopt figure stands for the rank. A run that did not see the item has no value for any
// choice.
std::optional<double> valueOf(const HistoryPoint& p, std::optional<Figure> figure) {
  if (!p.seen) return std::nullopt;
  if (!figure) return double(p.rank);
  return p.figures[*figure];
}


// A file name made of the search's name and the item's id, both the user's or the web's text.
QString fileNamePart(QString text) {
  // Replaces path separators, the colon, spaces, wildcards, quotes, angle brackets and the pipe
  // with '_': "a b/c?" becomes "a_b_c_".
  for (const QChar c : {u'/', u'\\', u':', u' ', u'*', u'?', u'"', u'<', u'>', u'|'}) text.replace(c, u'_');
  return text;
}

}  // namespace

// Built once and shared by every history window.
const ChartWindowKind& ItemHistoryForm::windowKind() {
  static const ChartWindowKind kind{
      .objectName = "ItemHistoryForm",
      .caption = u"Item History"_s,
      .designTitle = u"Item History"_s,
      .titleMiddle = QString(),
      .yTitle = QString(),
      .loadingText = QString(),
      .bubbleValueName = QString(),
      .dataHeader = QString(),
      .trendsControls = false,
      .percentScale = false,
      .thousands = true,
      .emptiesOnClose = false,
  };
  return kind;
}

ItemHistoryForm::ItemHistoryForm(ResultsTable& changes, AppSettings& settings, QWidget* parent)
    : ChartWindow(windowKind(), changes, settings, parent), appSettings_(settings) {
  NoteLabel = new QLabel(this);
  NoteLabel->setObjectName(u"HistoryNoteLabel"_s);
  NoteLabel->setWordWrap(true);
  FigureCBX = new QComboBox(this);
  FigureCBX->setObjectName(u"HistoryFigureCBX"_s);
  FigureCBX->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* figureLabel = new QLabel(u"Figure:"_s, this);
  figureLabel->setBuddy(FigureCBX);
  QHBoxLayout* bar = controlBar();
  // The note first, where the eye starts; the chart window's own status line stays empty here.
  bar->insertWidget(0, NoteLabel, 1);
  bar->insertWidget(2, figureLabel);
  bar->insertWidget(3, FigureCBX);
  // Every change of choice redraws the chart and the note.
  connect(FigureCBX, &QComboBox::currentIndexChanged, this, &ItemHistoryForm::drawChosen);

  // The chart's own data file names a search phrase and a country; a history has neither, so its
  // saves are the history itself, as the command line writes it.
  QMenu* menu = savePopup();
  for (const char* name : {"SaveTXTMI", "SaveCSVMI"})
    if (auto* a = menu->findChild<QAction*>(QLatin1String(name))) a->setVisible(false);
  // The new items go before the first separator. With no separator, before stays null and
  // insertAction appends them at the end.
  QAction* before = nullptr;
  for (QAction* a : menu->actions())
    if (a->isSeparator()) {
      before = a;
      break;
    }
  for (const auto& [name, text, ext] :
       {std::tuple{"SaveHistoryCSVMI", u"Save history to CSV file"_s, u"csv"_s},
        std::tuple{"SaveHistoryJSONLMI", u"Save history to JSON Lines file"_s, u"jsonl"_s}}) {
    auto* a = new QAction(text, menu);
    a->setObjectName(QLatin1String(name));
    menu->insertAction(before, a);
    // Each action captures its own extension by value.
    connect(a, &QAction::triggered, this, [this, e = ext] { saveHistory(e); });
  }
}

QString ItemHistoryForm::caption(std::optional<Figure> figure) const {
  if (!figure) return kRankCaption;
  // Captions passed to showHistory override the default figureCaption, one figure at a time.
  return captions_.value(*figure, figureCaption(*figure));
}

void ItemHistoryForm::showHistory(const QString& searchName, const QString& label, const ItemHistory& history,
                                  const QMap<Figure, QString>& captions) {
  captions_ = captions;
  searchName_ = searchName;
  label_ = label;
  history_ = history;
  choices_.clear();
  // Figures keep the history's order and rank comes last. A figure with no value in any seen run
  // is not offered.
  for (Figure f : history_.figures) {
    if (!chartsAsBars(f)) continue;
    for (const HistoryPoint& p : history_.points)
      if (valueOf(p, f)) {
        choices_ << f;
        break;
      }
  }
  // Rank is offered only if at least one run saw the item. If none did, choices is empty.
  for (const HistoryPoint& p : history_.points)
    if (p.seen) {
      choices_ << std::nullopt;
      break;
    }
  {
    // Blocked so that clearing and refilling do not draw half-built states; drawChosen runs once,
    // explicitly, below.
    const QSignalBlocker quiet(FigureCBX);
    FigureCBX->clear();
    for (const std::optional<Figure>& f : choices_) FigureCBX->addItem(caption(f));
    // -1 for no choices, which drawChosen treats as nothing chosen.
    FigureCBX->setCurrentIndex(choices_.isEmpty() ? -1 : 0);
  }
  FigureCBX->setEnabled(!choices_.isEmpty());
  drawChosen();
  show();
  raise();
  activateWindow();
}

std::optional<Figure> ItemHistoryForm::shownFigure() const {
  const int i = FigureCBX->currentIndex();
  // The range check covers the -1 of an empty combo.
  return i >= 0 && i < choices_.size() ? choices_.at(i) : std::nullopt;
}

bool ItemHistoryForm::showFigure(std::optional<Figure> figure) {
  // indexOf also matches nullopt, so the rank can be chosen this way. An unoffered figure returns
  // false and leaves the combo as it is.
  const qsizetype i = choices_.indexOf(figure);
  if (i < 0) return false;
  FigureCBX->setCurrentIndex(int(i));
  return true;
}

QString ItemHistoryForm::noteText() const { return NoteLabel->text(); }

void ItemHistoryForm::drawChosen() {
  const int index = FigureCBX->currentIndex();
  // With no choice, no seen run is charted, and the noValue count is not reported.
  const bool any = index >= 0 && index < choices_.size();
  std::optional<Figure> figure;
  if (any) figure = choices_.at(index);
  QList<ChartPoint> points;
  int notSeen = 0, notSeenIncomplete = 0, noValue = 0;
  for (const HistoryPoint& p : history_.points) {
    if (!p.seen) {
      ++notSeen;
      // Unseen runs that did not complete are counted apart, because the note treats them as
      // unsure.
      if (!isComplete(p.status)) ++notSeenIncomplete;
      continue;
    }
    const std::optional<double> v = any ? valueOf(p, figure) : std::nullopt;
    if (!v) {
      ++noValue;
      continue;
    }
    // Values are rounded to the nearest whole number, halves away from zero (12.5 gives 13); the
    // label is the run's start in local time.
    points << ChartPoint{localTimeText(p.started), qint64(std::llround(*v))};
  }

  const QString valueName = any ? caption(figure) : QString();
  // The label is shown with the key in brackets unless it is empty or equal to the key: label
  // "Blue" and key "123" give "Blue (123)".
  const QString item = label_.isEmpty() || label_ == history_.key ? history_.key : label_ + u" ("_s + history_.key + u')';
  const QString title = !any    ? u"%1: %2"_s.arg(searchName_, item)
                        : figure ? u"%1: %2 of %3"_s.arg(searchName_, valueName, item)
                                 : u"%1: rank of %2"_s.arg(searchName_, item);
  // The picture's suggested name: "<search> <item>-<figure>-chart.png".
  SearchTerm = searchName_ + u' ' + fileNamePart(history_.key);
  // A history has no country, so this slot carries the figure's caption in the picture name.
  CountryCode = fileNamePart(valueName);
  showSeries(title, valueName, points);

  const qsizetype runs = history_.points.size();
  QStringList note;
  // With 10 runs, 7 charted and 3 unseen that all failed or stopped, the note reads "7 of 10 runs
  // charted; not seen in 3 runs that failed or stopped, so it may have been there".
  if (runs == 0) note << u"The search has no finished run."_s;
  else if (!any) note << u"No run listed this item."_s;
  else note << u"%1 of %2 runs charted"_s.arg(points.size()).arg(runs);
  if (notSeen > 0) {
    QString text = u"not seen in %1 run%2"_s.arg(notSeen).arg(notSeen == 1 ? QString() : u"s"_s);
    // A run that never reached the end cannot say the item had gone.
    if (notSeenIncomplete == notSeen) text += u" that failed or stopped, so it may have been there"_s;
    else if (notSeenIncomplete > 0) text += u", %1 of which failed or stopped"_s.arg(notSeenIncomplete);
    note << text;
  }
  // Seen runs without the chosen figure are reported only when there was a choice to chart.
  if (any && noValue > 0) note << u"%1 run%2 without this figure"_s.arg(noValue).arg(noValue == 1 ? QString() : u"s"_s);
  NoteLabel->setText(note.join(u"; "_s));
}

bool ItemHistoryForm::saveHistory(const QString& extension) {
  const QString ext = extension.toLower();
  // Any extension other than csv or jsonl, in any case, returns false without opening a dialog.
  if (ext != u"csv" && ext != u"jsonl") return false;
  const QString filter = ext == u"csv" ? u"CSV File (*.csv)"_s : u"JSON Lines File (*.jsonl)"_s;
  // Suggests "<search>-<key>-history.<ext>", with both parts made safe for a file name.
  const QString suggested = fileNamePart(searchName_) + u'-' + fileNamePart(history_.key) + u"-history."_s + ext;
  const QString folder = appSettings_.WorkingDir;
  // When chooseSaveFile is set it gets the folder, the suggested name and the filter in place of
  // the file dialog.
  const QString chosen = chooseSaveFile ? chooseSaveFile(folder, suggested, filter)
                                        : QFileDialog::getSaveFileName(this, QString(), folder + suggested, filter);
  // A cancelled or blank choice writes nothing.
  if (chosen.trimmed().isEmpty()) return false;
  const QString fileName = ForceExtension(chosen, ext);
  // The CSV is written using the CsvFormulaGuard setting; JSON Lines takes the history alone.
  const QByteArray bytes =
      ext == u"csv" ? historyCsv(history_, appSettings_.CsvFormulaGuard(), true) : historyJsonLines(history_);
  QSaveFile file(fileName);
  // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
  // file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    port().error(u"Could not write the file "_s + fileName + u"\n"_s + file.errorString());
    return false;
  }
  // The folder is stored with a trailing '/', and ShellOpen is then called on it.
  appSettings_.WorkingDir = QFileInfo(fileName).absolutePath() + u'/';
  appSettings_.SaveWorkingDir();
  ShellOpen(appSettings_.WorkingDir);
  return true;
}

}  // namespace tessaly::gui
