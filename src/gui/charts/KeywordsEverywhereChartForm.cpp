#include "charts/KeywordsEverywhereChartForm.h"

namespace tessaly::gui {

using namespace Qt::StringLiterals;

const ChartWindowKind& KeywordsEverywhereChartForm::windowKind() {
  // Made on first use: it reads texts that other files define.
  static const ChartWindowKind kind{
      .objectName = "KeywordsEverywhereChartForm",
      .caption = u"Search Volume History"_s,
      .designTitle = u"Monthly Search Volume"_s,
      .titleMiddle = u" Search Volume Over Time for: "_s,
      .yTitle = u"Search Volume"_s,
      .loadingText = u"Extracting search volume data"_s,
      .bubbleValueName = u"Search Volume"_s,
      .dataHeader = ChartSeries::volumeDataHeader,
      .trendsControls = false,
      .percentScale = false,
      .thousands = true,
      // Closing keeps the row: shown again, the window draws the same history.
      .emptiesOnClose = false,
  };
  return kind;
}

KeywordsEverywhereChartForm::KeywordsEverywhereChartForm(ResultsTable& keGrid, AppSettings& settings, QWidget* parent)
    : ChartWindow(windowKind(), keGrid, settings, parent) {}

}  // namespace tessaly::gui
