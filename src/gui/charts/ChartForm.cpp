/*
 * Supplies the "Searches Over Time" settings to ChartWindow, which does all the drawing, loading
 * and saving.
 */
#include "charts/ChartForm.h"

namespace tessaly::gui {

using namespace Qt::StringLiterals;

// The function-local static is built once, on the first call, and every call returns the same
// object. percentScale fixes the axis at 0 to 100 in steps of 25. thousands off writes plain
// numbers. emptiesOnClose clears the term and country when the window closes.
const ChartWindowKind& ChartForm::windowKind() {
  // Made on first use: it reads texts that other files define.
  static const ChartWindowKind kind{
      .objectName = "ChartForm",
      .caption = u"Searches Over Time"_s,
      .designTitle = u"Search Trends Over Time"_s,
      .titleMiddle = u" Search Trends Over Time for: "_s,
      .yTitle = u" Search Volume Index"_s,
      .loadingText = u"Extracting search volume index data"_s,
      .bubbleValueName = u"Search Volume Index"_s,
      .dataHeader = ChartSeries::trendsDataHeader,
      .trendsControls = true,
      .percentScale = true,
      .thousands = false,
      .emptiesOnClose = true,
  };
  return kind;
}

ChartForm::ChartForm(ResultsTable& trendGrid, AppSettings& settings, QWidget* parent)
    : ChartWindow(windowKind(), trendGrid, settings, parent) {}

}  // namespace tessaly::gui
