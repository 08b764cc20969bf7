/*
 * Draws a list of dated counts as bars or as a line. The points come from a results-table row's
 * "Chart" cell (openRow, then ExtractData) or are handed in directly (showSeries). Every change of
 * data or of the bar/line choice runs rebuildSeries, which replaces the series and both axes from
 * points_. fitDateLabels and fitValueHeadroom then adjust the date font and the y range, and they
 * run again whenever the plot area changes. An event filter on the view hit-tests points for the
 * cursor and the value bubble. The Save menu writes a picture or the data through QSaveFile and
 * remembers the folder.
 */
#include "charts/ChartWindow.h"

#include "kit/MessageBoxPort.h"
#include "kit/WindowSizes.h"
#include "core/AppSettings.h"
#include "core/Shell.h"
#include "core/TextHelpers.h"
#include "files/FileMenus.h"
#include "kit/HelpForm.h"
#include "table/GridLookup.h"
#include "table/ResultsTable.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace tessaly::gui {

using namespace Qt::StringLiterals;

namespace {

// Counts are written as the program writes every count: "," between thousands.
const QLocale& countLocale() {
  // Built on first use; it writes 1234567 as "1,234,567".
  static const QLocale locale(QLocale::English, QLocale::UnitedStates);
  return locale;
}

// More bars than this and their value labels stand upright, or they would run into each other.
constexpr int kUprightLabelsFrom = 25;
// How near (in pixels) the mouse must be to a line's point, or past a bar's end, to hit it.
constexpr qreal kPointReach = 8.0;
// A bar is hit up to 3 px beyond either end, measured along its length.
constexpr qreal kBarReach = 3.0;
// The bar series' default bar width, as a share of one category.
constexpr qreal kBarWidth = 0.5;

// 1, 2, 2.5 or 5 times a power of ten, at least `raw`.
double niceStep(double raw) {
  // Anything up to 1 gives a step of 1, so tick lines never fall between whole counts.
  if (raw <= 1) return 1;
  // For raw 37: log10 is about 1.57, so power is 10. The loop tries 10, 20 and 25, then returns
  // 50.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 2.5, 5.0})
    if (m * power >= raw) return m * power;
  // Reached when raw is above 5 times the power; raw 70 gives 100.
  return 10 * power;
}

}  // namespace


ChartWindow::ChartWindow(const ChartWindowKind& kind, ResultsTable& source, AppSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), source_(source), settings_(settings) {
  setObjectName(QLatin1String(kind_.objectName));
  setWindowTitle(kind_.caption);
  setMinimumSize(500, 500);
  resize(950, 600);
  WindowSizes::keep(this, settings_, QSize(950, 600));

  chart_ = new QChart;
  chart_->setTitle(kind_.designTitle);
  chart_->legend()->hide();
  // Only kinds that count in thousands have the chart localise the numbers it draws.
  if (kind_.thousands) {
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(countLocale());
  }
  // Both fits depend on the plot's size, so they rerun whenever it changes (resizes, axis
  // changes).
  connect(chart_, &QChart::plotAreaChanged, this, &ChartWindow::fitDateLabels);
  connect(chart_, &QChart::plotAreaChanged, this, &ChartWindow::fitValueHeadroom);
  TrendChart = new QChartView(chart_, this);
  TrendChart->setObjectName(u"TrendChart"_s);
  TrendChart->setRenderHint(QPainter::Antialiasing);
  // Tracking makes MouseMove arrive with no button held, which the cursor change in eventFilter
  // needs.
  TrendChart->viewport()->setMouseTracking(true);
  TrendChart->viewport()->installEventFilter(this);

  StatusLabel1 = new QLabel(this);
  StatusLabel1->setObjectName(u"StatusLabel1"_s);
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
  };
  CloseBtn = button("CloseBtn", u"Close"_s);
  SaveBtn = button("SaveBtn", u"Save"_s);
  SaveBtn->setIcon(QIcon::fromTheme(u"document-save"_s));
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);

  auto* bar = bar_ = new QHBoxLayout;
  bar->addWidget(StatusLabel1, 1);
  if (kind_.trendsControls) {
    BarsCBX = new QCheckBox(u"Bar Chart"_s, this);
    BarsCBX->setObjectName(u"BarsCBX"_s);
    BarsCBX->setChecked(true);
    connect(BarsCBX, &QCheckBox::toggled, this, &ChartWindow::BarsCBXChange);
    ViewBtn = button("ViewBtn", u"View on Pinterest Trends"_s);
    ViewBtn->setIcon(QIcon::fromTheme(u"internet-web-browser"_s));
    connect(ViewBtn, &QPushButton::clicked, this, &ChartWindow::ViewBtnClick);
    bar->addWidget(BarsCBX);
    bar->addWidget(ViewBtn);
  }
  bar->addWidget(SaveBtn);
  bar->addWidget(CloseBtn);

  SavePopup = new QMenu(this);
  SavePopup->setObjectName(u"SavePopup"_s);
  for (const auto& [name, caption, ext] :
       {std::tuple{"SavePNGMI", u"Save chart to PNG image"_s, u"png"_s},
        std::tuple{"SaveJPGMI", u"Save chart to JPG image"_s, u"jpg"_s},
        std::tuple{"SaveTXTMI", u"Save chart data to TXT file"_s, u"txt"_s},
        std::tuple{"SaveCSVMI", u"Save chart data to CSV file"_s, u"csv"_s}}) {
    QAction* a = SavePopup->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // The loop's bindings refer to an initializer list that is gone once the loop ends, so the
    // lambda keeps its own copy of the extension.
    connect(a, &QAction::triggered, this, [this, e = ext] { SaveValues(e); });
  }
  SavePopup->addSeparator();
  QAction* folder = SavePopup->addAction(u"Open last working folder"_s);
  folder->setObjectName(u"OpenLastWorkingFolderMI"_s);
  connect(folder, &QAction::triggered, this, [this] { ShellOpen(settings_.lastWorkingFolder()); });
  connect(SaveBtn, &QPushButton::clicked, this,
          [this] { SavePopup->popup(SaveBtn->mapToGlobal(QPoint(0, SaveBtn->height()))); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TrendChart, 1);
  layout->addLayout(bar);

  port_ = std::make_unique<MessageBoxPort>(this, StatusLabel1, nullptr, nullptr, nullptr, nullptr);
  bubble_ = new HelpForm(this);
  // Starts with an empty series and axes, so the chart has a frame before any data arrives.
  rebuildSeries();
}

ChartWindow::~ChartWindow() = default;

// Kinds without the trend controls have no check box and always draw bars.
bool ChartWindow::drawsBars() const { return !BarsCBX || BarsCBX->isChecked(); }

QString ChartWindow::formatCount(qint64 count) const {
  return kind_.thousands ? countLocale().toString(count) : QString::number(count);
}

void ChartWindow::openRow(int row) {
  CountryCode = source_.cell(GetColIndex(source_, u"Country"_s), row);
  SearchTerm = source_.cell(GetColIndex(source_, u"Keyword"_s), row);
  TrendGridRow = row;
  ownSeries_ = false;
  // show() on a window that is already visible sends no showEvent, so the reload has to happen
  // here.
  if (isVisible()) ExtractData();
  show();
  raise();
  activateWindow();
}

void ChartWindow::ExtractData() {
  // Chart titles are drawn as markup; the term and the code are the user's or the web's text.
  chart_->setTitle((CountryCode + kind_.titleMiddle + SearchTerm).toHtmlEscaped());
  points_.clear();
  rebuildSeries();
  StatusLabel1->setText(kind_.loadingText);
  // Paints the loading text at once; the parse below runs before the event loop would paint it.
  StatusLabel1->repaint();
  if (TrendGridRow >= 0) {
    const int col = GetColIndex(source_, u"Chart"_s);
    // A missing "Chart" column or a row past the table's end leaves the chart empty.
    if (col >= 0 && TrendGridRow < source_.rowCount()) points_ = ChartSeries::parse(source_.cell(col, TrendGridRow));
    rebuildSeries();
  }
  StatusLabel1->clear();
}

void ChartWindow::showSeries(const QString& title, const QString& valueName, const QList<ChartPoint>& points) {
  // Marks the points as given, so a later showEvent redraws them instead of reloading from the
  // table.
  ownSeries_ = true;
  TrendGridRow = -1;
  kind_.yTitle = valueName;
  // Escaped only for the bubble, which is rich text; the axis title keeps the plain text.
  kind_.bubbleValueName = valueName.toHtmlEscaped();
  points_ = points;
  chart_->setTitle(title.toHtmlEscaped());
  rebuildSeries();
}

void ChartWindow::rebuildSeries() {
  // The bubble's index may not fit the new points, so it is hidden first.
  bubble_->hide();
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);
    // Removing an axis does not free it, so it is deleted here.
    delete axis;
  }

  // A category axis keeps one category per distinct text, so a repeated date would take the
  // place of the earlier one; zero-width spaces keep it apart without changing how it reads.
  QStringList categories;
  QSet<QString> seen;
  for (const ChartPoint& p : points_) {
    QString label = p.date.toHtmlEscaped();
    while (seen.contains(label)) label += QChar(0x200B);
    seen.insert(label);
    categories << label;
  }
  auto* x = new QBarCategoryAxis;
  x->setTitleText(u"Date"_s);
  x->setLabelsAngle(-90);
  // Upright dates need the height below the plot, not the width of a category.
  x->setTruncateLabels(false);
  x->append(categories);

  auto* y = new QValueAxis;
  y->setTitleText(kind_.yTitle);
  y->setLabelFormat(u"%.0f"_s);
  // At least 1, so an all-zero series still gets the range 0 to 1 rather than an empty one.
  const qint64 top = kind_.percentScale ? 100 : std::max<qint64>(ChartSeries::largestCount(points_), 1);
  scaleTop_ = top;
  y->setRange(0, double(top));
  // Lines at round counts (the top of the scale reaches past the largest value, so that its
  // label has room: fitValueHeadroom).
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  // For a largest count of 3700: the raw step is 740, and niceStep turns it into 1000. Lines fall
  // at 0, 1000, 2000 and 3000.
  y->setTickInterval(kind_.percentScale ? 25 : niceStep(double(top) / 5));

  if (drawsBars()) {
    auto* set = new QBarSet(kind_.yTitle.trimmed());
    for (const ChartPoint& p : points_) set->append(double(p.count));
    auto* bars = new QBarSeries;
    bars->setBarWidth(kBarWidth);
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsFormat(u"@value"_s);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // Whole counts up to the billions, never in exponent form.
    bars->setLabelsPrecision(18);
    // With 25 points or more, the labels turn upright.
    if (points_.size() >= kUprightLabelsFrom) bars->setLabelsAngle(-90);
    series_ = bars;
  } else {
    auto* line = new QLineSeries;
    // Line points sit at x = 0 to n-1, the same positions as the date categories.
    for (int i = 0; i < points_.size(); ++i) line->append(i, double(points_.at(i).count));
    line->setPointsVisible(true);
    line->setPointLabelsVisible(true);
    line->setPointLabelsFormat(u"@yPoint"_s);
    line->setPointLabelsClipping(false);
    series_ = line;
  }
  chart_->addSeries(series_);
  // After adding: the chart's theme colours a series as it joins.
  if (auto* bars = qobject_cast<QBarSeries*>(series_)) {
    // The set appended above is the only one, so first() always exists.
    bars->barSets().first()->setColor(Qt::black);
    // A bar that reaches the top of the scale carries its label inside; red reads on both.
    bars->barSets().first()->setLabelColor(QColor(0xCC, 0x21, 0x27));
  } else if (auto* line = qobject_cast<QLineSeries*>(series_)) {
    line->setColor(Qt::black);
    line->setPointLabelsColor(Qt::black);
  }
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  series_->attachAxis(x);
  series_->attachAxis(y);
  // The axis's own font, kept so that fitDateLabels always shrinks from it and never from a font
  // it already shrank.
  dateFont_ = x->labelsFont();
  fitDateLabels();
  fitValueHeadroom();
}

// Raises the top of the y range so the largest value's label fits above it. Upright bar labels
// need their text width and flat ones their line height, plus 8 px. With a top of 100, a 400 px
// plot and a 24 px label: 100 × 400 / 376 gives about 106.4. The value 100 then sits 24 px below
// the top edge. Plots of 3 label heights or less keep the plain top.
void ChartWindow::fitValueHeadroom() {
  const auto axes = chart_->axes(Qt::Vertical);
  auto* y = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
  if (!y || !series_ || scaleTop_ <= 0) return;
  QFont font;
  qreal angle = 0;
  if (auto* bars = qobject_cast<QBarSeries*>(series_)) {
    font = bars->barSets().first()->labelFont();
    angle = bars->labelsAngle();
  } else if (auto* line = qobject_cast<QLineSeries*>(series_)) {
    font = line->pointLabelsFont();
  }
  const QFontMetricsF fm(font);
  // The widest label is the largest value's; written with separators where the chart uses them.
  const QString widest = kind_.thousands ? countLocale().toString(scaleTop_) : QString::number(scaleTop_);
  const qreal labelPx = (qAbs(angle) > 45 ? fm.horizontalAdvance(widest) : fm.height()) + 8;
  const qreal plot = chart_->plotArea().height();
  // A plot too small to spare the room keeps the plain scale.
  const double top = plot > 3 * labelPx ? double(scaleTop_) * plot / (plot - labelPx) : double(scaleTop_);
  // Set only on a real change; this runs on every plotAreaChanged.
  if (!qFuzzyCompare(y->max(), top)) y->setRange(0, top);
}

// Shrinks the date font when a line of text is taller than one category is wide. With a 520 px
// plot and 52 weeks, a category is 10 px. A 16 px font line (18 > 10) becomes a pixel size of
// max(6, int(8 / 1.25)), which is 6.
void ChartWindow::fitDateLabels() {
  const auto axes = chart_->axes(Qt::Horizontal);
  auto* x = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.first());
  if (!x || points_.isEmpty()) return;
  // An upright date as tall as its category is wide is hidden by the axis at either end; a
  // year of weeks in a small window gets a smaller font instead.
  const qreal category = chart_->plotArea().width() / points_.size();
  QFont font = dateFont_;
  if (category > 0 && QFontMetricsF(font).height() + 2 > category)
    font.setPixelSize(std::max(6, int((category - 2) / 1.25)));
  if (x->labelsFont() != font) x->setLabelsFont(font);
}

void ChartWindow::BarsCBXChange(bool checked) {
  rebuildSeries();
  // showEvent reads this setting back the next time the window opens.
  settings_.setValue(setting::ChartBars, checked);
}

// Returns the viewport position of a point: the middle of a bar, or the line's own point. It maps
// value to chart, chart to scene and scene to viewport. Gives an empty point for an index out of
// range.
QPointF ChartWindow::pointPosition(int index) const {
  if (!series_ || index < 0 || index >= points_.size()) return {};
  const qreal count = qreal(points_.at(index).count);
  const QPointF value(index, drawsBars() ? count / 2 : count);
  const QPointF scene = chart_->mapToScene(chart_->mapToPosition(value, series_));
  return TrendChart->mapFromScene(scene);
}

// Returns the point under a viewport position, or -1. The plot area is widened by kPointReach on
// all sides, and the x value is rounded to the nearest index. For bars, x must lie within half the
// bar width of that index, and y between the bar's base and end widened by kBarReach. For a line,
// the mouse must be within 8 px of the point.
int ChartWindow::pointAt(const QPointF& viewportPos) const {
  if (!series_ || points_.isEmpty()) return -1;
  const QPointF inChart = chart_->mapFromScene(TrendChart->mapToScene(viewportPos.toPoint()));
  if (!chart_->plotArea().adjusted(-kPointReach, -kPointReach, kPointReach, kPointReach).contains(inChart)) return -1;
  const QPointF value = chart_->mapToValue(inChart, series_);
  const int index = int(std::lround(value.x()));
  if (index < 0 || index >= points_.size()) return -1;
  const qreal count = qreal(points_.at(index).count);
  if (drawsBars()) {
    // For example, x at 3.3 rounds to index 3 but is 0.3 from its centre, more than 0.25, so it
    // misses.
    if (std::abs(value.x() - index) > kBarWidth / 2) return -1;
    const qreal end = chart_->mapToPosition(QPointF(index, count), series_).y();
    const qreal base = chart_->mapToPosition(QPointF(index, 0), series_).y();
    const qreal low = std::min(end, base) - kBarReach, high = std::max(end, base) + kBarReach;
    return inChart.y() >= low && inChart.y() <= high ? index : -1;
  }
  const QPointF at = chart_->mapToPosition(QPointF(index, count), series_);
  return std::hypot(at.x() - inChart.x(), at.y() - inChart.y()) <= kPointReach ? index : -1;
}

QString ChartWindow::bubbleText(int index) const {
  if (index < 0 || index >= points_.size()) return {};
  const ChartPoint& p = points_.at(index);
  // The bubble is a rich-text label, where only a tag breaks the line.
  return u"<b>Date:</b> "_s + p.date.toHtmlEscaped() + u"<br><b>"_s + kind_.bubbleValueName + u":</b> "_s +
         formatCount(p.count);
}

void ChartWindow::showBubble(int index, const QPoint& globalPos) {
  bubble_->showHelp(bubbleText(index), QSize(kBubbleWidth, kBubbleHeight), globalPos);
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
  if (TrendChart && watched == TrendChart->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      const auto* e = static_cast<QMouseEvent*>(event);
      // A pointing hand over any hit point, an arrow elsewhere.
      TrendChart->viewport()->setCursor(pointAt(e->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) {
        if (const int index = pointAt(e->position()); index >= 0) showBubble(index, e->globalPosition().toPoint());
      }
    }
  }
  // Passed on, so the chart view still gets every mouse event it watches.
  return QWidget::eventFilter(watched, event);
}

void ChartWindow::showEvent(QShowEvent* event) {
  // Spontaneous shows, such as restoring from minimised, neither move the window nor reload its
  // data.
  if (!event->spontaneous()) {
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
      move(ShowFormCenter(owner->frameGeometry(), frameGeometry()));
    if (BarsCBX && settings_.iniExists()) {
      // Blocked so setting the box neither rebuilds the chart nor writes the setting back before
      // the reload below.
      const QSignalBlocker quiet(BarsCBX);
      BarsCBX->setChecked(settings_.value(setting::ChartBars));
    }
    // Reloads from the table when a term and a country are known or a row is set. Points given
    // through showSeries are only redrawn.
    if (!ownSeries_ && ((!SearchTerm.isEmpty() && !CountryCode.isEmpty()) || TrendGridRow >= 0)) ExtractData();
    else rebuildSeries();
  }
  QWidget::showEvent(event);
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  bubble_->hide();
  if (kind_.emptiesOnClose) {
    SearchTerm.clear();
    CountryCode.clear();
  }
  QWidget::closeEvent(event);
}

void ChartWindow::ViewBtnClick() {
  const QString url = ChartSeries::trendsPageUrl(settings_.hosts().trends, SearchTerm, CountryCode);
  if (!url.isEmpty()) ShowWebpage(url);
}

bool ChartWindow::SaveValues(const QString& extension) {
  const QString ext = extension.toLower();
  const QString filter = ChartSeries::dialogFilter(ext);
  // An extension with no filter is not offered, and nothing is saved.
  if (filter.isEmpty()) return false;
  const QString suggested = ChartSeries::suggestedFileName(SearchTerm, CountryCode, ext);
  const QString folder = settings_.WorkingDir;
  const QString qtFilter = FileMenus::qtFilter(filter);
  // The chooseSaveFile hook, when set, stands in for the file dialog.
  const QString chosen = chooseSaveFile ? chooseSaveFile(folder, suggested, qtFilter)
                                        : QFileDialog::getSaveFileName(this, QString(), folder + suggested, qtFilter);
  // A cancelled or blank choice saves nothing and leaves the working folder as it was.
  if (chosen.trimmed().isEmpty()) return false;
  const QString fileName = ForceExtension(chosen, ext);
  const bool picture = ext == u"png" || ext == u"jpg";
  if (!(picture ? writePicture(fileName, ext == u"png" ? "PNG" : "JPG") : writeData(fileName))) return false;
  // The working folder moves only after a successful write, and the folder is then opened.
  settings_.WorkingDir = QFileInfo(fileName).absolutePath() + u'/';
  settings_.SaveWorkingDir();
  ShellOpen(settings_.WorkingDir);
  return true;
}

bool ChartWindow::writePicture(const QString& fileName, const char* format) {
  // Grabs the view as it is drawn now, with its size and any shrunk labels.
  const QPixmap shot = TrendChart->grab();
  QSaveFile file(fileName);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves an older file intact.
  if (!file.open(QIODevice::WriteOnly) || !shot.save(&file, format) || !file.commit()) {
    port_->error(u"Could not write the file "_s + fileName + u"\n"_s + file.errorString());
    return false;
  }
  return true;
}

bool ChartWindow::writeData(const QString& fileName) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) ||
      !ChartSeries::writeDataFile(&file, SearchTerm, CountryCode, kind_.dataHeader, points_, settings_.CsvFormulaGuard()) ||
      !file.commit()) {
    port_->error(u"Could not write the file "_s + fileName + u"\n"_s + file.errorString());
    return false;
  }
  return true;
}

}  // namespace tessaly::gui
