#pragma once
// What the two large history charts share: a row's series drawn as bars or a line, the value
// bubble of a clicked point, the picture and data-file saves, and the row they were last given.
// ChartForm (trends) and KeywordsEverywhereChartForm (search volumes) differ only in the
// ChartWindowKind they pass in.
#include "keywords/ChartSeries.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractSeries;
class QChart;
class QChartView;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace tessaly {
class AppSettings;
class ResultsTable;
}  // namespace tessaly

namespace tessaly::gui {

class HelpForm;
class MessageBoxPort;

struct ChartWindowKind {
  const char* objectName;
  QString caption;
  QString designTitle;       // the chart's title before the first load
  QString titleMiddle;       // between the country code and the term in the loaded title
  QString yTitle;
  QString loadingText;       // StatusLabel1 while the series is read
  QString bubbleValueName;   // "<b>name:</b> value" in the point bubble
  QString dataHeader;        // the data file's column line
  bool trendsControls;       // "View on Pinterest Trends" and "Bar Chart"
  bool percentScale;         // Y from 0 to 100; otherwise 0 to the largest count
  bool thousands;            // counts with thousands separators
  bool emptiesOnClose;       // closing forgets the term and the country code
};

class ChartWindow : public QWidget {
  Q_OBJECT
public:
  static constexpr int kBubbleWidth = 180;
  static constexpr int kBubbleHeight = 58;

  ~ChartWindow() override;

  // The row being charted; TrendGridRow is -1 before the first row is given.
  QString SearchTerm;
  QString CountryCode;
  int TrendGridRow = -1;

  // The double click on a row's "Chart" cell: takes the row's "Country" and "Keyword", reloads at
  // once when already on screen, then shows the window.
  void openRow(int row);
  // Reads the row's series from the source table and draws it.
  void ExtractData();
  // Draws points that come from elsewhere than a table row (a tracked item over its runs): the
  // row is forgotten, showing the window again keeps these points, and the title and the name of
  // the values (Y axis, bubble) are the caller's.
  void showSeries(const QString& title, const QString& valueName, const QList<ChartPoint>& points);
  // "png", "jpg", "txt" or "csv": the save dialog in the working folder, then the picture of the
  // chart or its data; the working folder follows the file and is opened. False when nothing
  // was written (cancelled, or the write failed: then a message says so).
  bool SaveValues(const QString& extension);
  // Opens the trends site's page for the term; nothing while the term or the country is empty.
  void ViewBtnClick();

  const ChartWindowKind& kind() const { return kind_; }
  const QList<ChartPoint>& points() const { return points_; }
  QChart* chart() const { return chart_; }
  QChartView* chartView() const { return TrendChart; }
  // The series on the chart now (a QBarSeries or a QLineSeries), nullptr before a load.
  QAbstractSeries* series() const { return series_; }
  bool drawsBars() const;
  HelpForm* bubble() const { return bubble_; }
  MessageBoxPort& port() { return *port_; }
  // The bubble text of a point: date and value, the date as text (it comes from the web).
  QString bubbleText(int index) const;
  // Where a point sits in the chart view's viewport (the bar's middle or the line's point); the
  // point under a viewport position, or -1.
  QPointF pointPosition(int index) const;
  int pointAt(const QPointF& viewportPos) const;

  // Test hook in place of the save dialog: given the dialog's folder, suggested name and filter
  // (Qt's form), returns the chosen name; empty means cancelled.
  std::function<QString(const QString& folder, const QString& name, const QString& filter)> chooseSaveFile;

protected:
  ChartWindow(const ChartWindowKind& kind, ResultsTable& source, AppSettings& settings, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // For a window that adds its own controls beside "Save" and its own saves to its menu.
  QHBoxLayout* controlBar() const { return bar_; }
  QMenu* savePopup() const { return SavePopup; }

private:
  void rebuildSeries();
  void fitDateLabels();
  // Room above the tallest bar or point for its value label: the value axis reaches a little past
  // the largest value, by as much as the label needs at the present plot height.
  void fitValueHeadroom();
  void showBubble(int index, const QPoint& globalPos);
  void BarsCBXChange(bool checked);
  QString formatCount(qint64 count) const;
  bool writePicture(const QString& fileName, const char* format);
  bool writeData(const QString& fileName);

  ChartWindowKind kind_;
  ResultsTable& source_;
  AppSettings& settings_;
  std::unique_ptr<MessageBoxPort> port_;
  QList<ChartPoint> points_;
  QChart* chart_ = nullptr;
  QChartView* TrendChart = nullptr;
  QAbstractSeries* series_ = nullptr;
  QFont dateFont_;  // the date labels' font before any fitting
  qint64 scaleTop_ = 0;  // the largest value the scale must show (100, or the largest count)
  QCheckBox* BarsCBX = nullptr;
  QPushButton* ViewBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QLabel* StatusLabel1 = nullptr;
  QMenu* SavePopup = nullptr;
  QHBoxLayout* bar_ = nullptr;
  HelpForm* bubble_ = nullptr;
  bool ownSeries_ = false;  // showSeries gave the points: no table row to read them from
};

}  // namespace tessaly::gui
